/*
 * Cleans up and prints JSON trees for generated files. RoundNumbers and DropDefaultFields change a
 * tree in place, and JsonText then prints it without altering it. Round first: the defaults are
 * rounded before they are compared, so an unrounded field would not match its default. The
 * defaults come from a fresh component of each type and are kept in a map for the rest of the run.
 */
#include "tools/author/JsonText.h"

#include "engine/assets/Registry.h"
#include "engine/core/Component.h"

#include <cmath>
#include <map>

namespace author {

void RoundNumbers(engine::Json& j) {
  if (j.is_number_float()) {
    double v = std::round(j.get<double>() * 10000.0) / 10000.0;
    if (v == 0.0) v = 0.0;
    // Whole values become integers, so they print as 3 and not 3.0; 2.99999 rounds to 3 and takes
    // this path.
    if (v == std::floor(v) && std::abs(v) < 1e9) j = static_cast<long long>(v);
    else j = v;
  } else if (j.is_structured()) {
    for (auto& item : j) RoundNumbers(item);
  }
}

void DropDefaultFields(engine::Json& tree) {
  static std::map<std::string, engine::Json> defaults;
  auto defaultsOf = [](const std::string& type) -> const engine::Json* {
    auto it = defaults.find(type);
    // A type the registry does not know gets an empty object, so none of its fields are dropped.
    if (it == defaults.end()) {
      engine::Json d = engine::Json::object();
      if (const engine::TypeInfo* info = engine::Registry::Find(type))
        if (auto c = info->CreateComponent()) {
          engine::ReferenceWriter writer;
          d = engine::json::WriteFields(*info, info->CastFromComponent(c.get()), writer);
          RoundNumbers(d);
        }
      it = defaults.emplace(type, std::move(d)).first;
    }
    return &it->second;
  };
  if (tree.is_object()) {
    if (auto comps = tree.find("components"); comps != tree.end() && comps->is_array())
      for (engine::Json& c : *comps) {
        if (!c.contains("type") || !c.contains("fields")) continue;
        const engine::Json* d = defaultsOf(c["type"].get<std::string>());
        engine::Json& fields = c["fields"];
        // Walks the defaults, not the fields, so erasing from the fields cannot upset the
        // iterator.
        for (auto it = d->begin(); it != d->end(); ++it)
          if (fields.contains(it.key()) && fields[it.key()] == it.value()) fields.erase(it.key());
        if (fields.empty()) c.erase("fields");
      }
    if (auto ch = tree.find("children"); ch != tree.end())
      for (engine::Json& c : *ch) DropDefaultFields(c);
  }
}

namespace {

// True when containers nest at most two deep, as in a list of [x, y, z] points.
bool Flat(const engine::Json& j) {
  if (!j.is_structured()) return true;
  for (const auto& item : j)
    if (item.is_structured())
      for (const auto& inner : item)
        if (inner.is_structured()) return false;
  return true;
}

void Print(const engine::Json& j, int indent, int width, std::string& out) {
  const std::string compact = j.dump();
  if (!j.is_structured() || static_cast<int>(compact.size()) + indent <= width) {
    out += compact;
    return;
  }
  const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
  if (j.is_array() && Flat(j)) {
    // Short items packed to the width.
    out += "[\n";
    out += pad;
    int col = indent + 2;
    bool first = true;
    for (const auto& item : j) {
      const std::string s = item.dump();
      if (!first) {
        // The 2 is the comma and space: at width 160, column 150 and an item of 9 characters make
        // 161, so a new line starts.
        if (col + 2 + static_cast<int>(s.size()) > width) {
          out += ",\n";
          out += pad;
          col = indent + 2;
        } else {
          out += ", ";
          col += 2;
        }
      }
      out += s;
      col += static_cast<int>(s.size());
      first = false;
    }
    out += "\n";
    out.append(static_cast<std::size_t>(indent), ' ');
    out += "]";
    return;
  }
  out += j.is_array() ? "[\n" : "{\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    if (j.is_object()) {
      // Dumping the key as JSON adds its quotes and escapes.
      out += engine::Json(it.key()).dump();
      out += ": ";
    }
    Print(*it, indent + 2, width, out);
  }
  out += "\n";
  out.append(static_cast<std::size_t>(indent), ' ');
  out += j.is_array() ? "]" : "}";
}

}  // namespace

std::string JsonText(const engine::Json& j, int width) {
  std::string out;
  Print(j, 0, width, out);
  out += "\n";
  return out;
}

}  // namespace author
