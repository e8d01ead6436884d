#pragma once
// Helpers for writing a record type's JSON conversion (to_json / from_json on
// nlohmann::ordered_json, so that keys keep their declaration order). Reading keeps the
// field's current value for a key that the text lacks and rejects a value of the wrong kind.

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Plinth::GameSaver {

// Text that is JSON but not the record it should be.
class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline void RequireObject(const nlohmann::ordered_json& j, const char* what) {
  if (!j.is_object()) throw RecordFormatError(std::string(what) + " is not a JSON object");
}

template <class T>
void ReadField(const nlohmann::ordered_json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it != j.end()) it->get_to(field);
}

// A 32-bit integer; numbers that do not fit or have a fraction, and booleans, are refused. A
// number written with a fraction of zero ("1.0", "2e3") is the integer it stands for.
inline int AsInt32(const nlohmann::ordered_json& v, const char* what) {
  if (v.is_number_unsigned()) {
    if (v.get<unsigned long long>() <= 0x7FFFFFFFull) return static_cast<int>(v.get<unsigned long long>());
  } else if (v.is_number_integer()) {
    const auto x = v.get<long long>();
    if (x >= -2147483648LL && x <= 2147483647LL) return static_cast<int>(x);
  } else if (v.is_number_float()) {
    const double x = v.get<double>();
    // NaN fails both comparisons; the range test comes before the cast.
    if (x >= -2147483648.0 && x <= 2147483647.0 && x == std::floor(x)) return static_cast<int>(x);
  }
  throw RecordFormatError(std::string("'") + what + "' is not a 32-bit integer");
}

inline void ReadField(const nlohmann::ordered_json& j, const char* key, int& field) {
  auto it = j.find(key);
  if (it != j.end()) field = AsInt32(*it, key);
}

inline void ReadField(const nlohmann::ordered_json& j, const char* key, bool& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) throw RecordFormatError(std::string("'") + key + "' is not a boolean");
  field = it->get<bool>();
}

}  // namespace Plinth::GameSaver
