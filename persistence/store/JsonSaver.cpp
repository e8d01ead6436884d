#include "persistence/store/JsonSaver.h"

#include "engine/core/Error.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/Utf16Text.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <unistd.h>

namespace Plinth::GameSaver {

std::u16string JsonSaver::EncryptOrDecrypt(std::u16string_view text, std::int32_t encryptionKey) {
  const auto key = static_cast<char16_t>(static_cast<std::uint32_t>(encryptionKey) & 0xFFFFu);
  std::u16string out(text.size(), u'\0');
  // With the key 0x1D7C5A3C only 0x5A3C takes part: '{' (0x007B) becomes 0x5A47, and a second pass
  // gives 0x007B again.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>(text[i] ^ key);
  return out;
}

std::string JsonSaver::EncryptOrDecryptUtf8(std::string_view text, std::int32_t encryptionKey) {
  // A key such as 0x00010000 would change no unit, so the bytes are returned as they are, without
  // a round trip through UTF-16.
  if ((static_cast<std::uint32_t>(encryptionKey) & 0xFFFFu) == 0) return std::string(text);
  std::u16string units = Utf16Text::FromUtf8(text);
  const auto key = static_cast<char16_t>(static_cast<std::uint32_t>(encryptionKey) & 0xFFFFu);
  for (char16_t& u : units) u = static_cast<char16_t>(u ^ key);
  return Utf16Text::ToUtf8(units);
}

void JsonSaver::CheckFileName(const std::string& name, const char* what) {
  const bool bad = name == "." || name == ".." || name.find('/') != std::string::npos ||
                   name.find('\\') != std::string::npos || name.find('\0') != std::string::npos;
  if (bad) {
    std::string shown;
    // A raw NUL would cut the message short wherever it is read as a C string, so it is spelled
    // out.
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw engine::Error(std::string("save store: ") + what + " '" + shown +
                        "' is refused: it would name a file outside the save directory");
  }
}

std::filesystem::path JsonSaver::PathFor(const std::filesystem::path& directory, const std::string& fileName,
                                         const char* extension) {
  CheckFileName(fileName, "file name");
  std::filesystem::path p = directory / fileName;
  p += extension;
  return p;
}

void JsonSaver::CheckOrCreateDirectory(const std::filesystem::path& directory) {
  SaveFiles::CreateDirectories(directory);
}

void JsonSaver::SaveText(std::string_view text, const std::filesystem::path& directory, const std::string& fileName) {
  // The name is checked before the directory is created, so a refused name leaves nothing on disk.
  const std::filesystem::path path = PathFor(directory, fileName);
  CheckOrCreateDirectory(directory);
  if (s_encryptionKey != 0)
    SaveFiles::WriteAtomically(path, EncryptOrDecryptUtf8(text, s_encryptionKey));
  else
    SaveFiles::WriteAtomically(path, text);
}

std::optional<std::string> JsonSaver::LoadRaw(const std::filesystem::path& directory, const std::string& fileName) {
  return SaveFiles::ReadAll(PathFor(directory, fileName));
}

std::string JsonSaver::Unscramble(std::string_view raw) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const auto key = static_cast<char16_t>(static_cast<std::uint32_t>(s_encryptionKey) & 0xFFFFu);
  // A scrambled text whose first character happens to scramble to U+FEFF keeps it.
  const bool scrambledBrace = key != 0 && static_cast<char16_t>(0xFEFF ^ key) == u'{';
  // The mark has to go before the XOR, which would turn it into an ordinary character. The
  // exception is a key with low bits 0xFE84: there '{' itself is stored as U+FEFF, and dropping it
  // would lose the opening brace.
  if (raw.substr(0, kBom.size()) == kBom && !scrambledBrace) raw.remove_prefix(kBom.size());
  return key != 0 ? EncryptOrDecryptUtf8(raw, s_encryptionKey) : std::string(raw);
}

std::optional<std::string> JsonSaver::LoadText(const std::filesystem::path& directory, const std::string& fileName) {
  std::optional<std::string> raw = LoadRaw(directory, fileName);
  // No file stays distinct from an empty file, which gives an empty string.
  if (!raw) return raw;
  return Unscramble(*raw);
}

namespace {

// "SData.json.bad.20270102T114243Z", maybe with "-N" after it, for "SData".
bool IsUnreadableCopyName(const std::string& name, const std::string& fileName) {
  const std::string head = fileName + ".json.bad.";
  constexpr std::size_t kStamp = 16;  // YYYYMMDDTHHMMSSZ
  if (name.size() < head.size() + kStamp || name.compare(0, head.size(), head) != 0) return false;
  const std::string_view stamp = std::string_view(name).substr(head.size(), kStamp);
  for (std::size_t i = 0; i < kStamp; ++i) {
    const char c = stamp[i];
    const bool ok = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : c >= '0' && c <= '9';
    if (!ok) return false;
  }
  const std::string_view rest = std::string_view(name).substr(head.size() + kStamp);
  if (rest.empty()) return true;
  if (rest.size() < 2 || rest.size() > 7 || rest[0] != '-') return false;
  for (char c : rest.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

std::vector<std::filesystem::path> JsonSaver::UnreadableCopies(const std::filesystem::path& directory,
                                                               const std::string& fileName) {
  CheckFileName(fileName, "file name");
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) return out;
  for (const auto& entry : it)
    if (IsUnreadableCopyName(entry.path().filename().string(), fileName) && !entry.is_symlink(ec) &&
        entry.is_regular_file(ec))
      out.push_back(entry.path());
  // By the time in the name, then by the number after it (none is the first of its second).
  auto order = [&](const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    const std::size_t stampEnd = fileName.size() + std::string_view(".json.bad.").size() + 16;
    const unsigned long n = name.size() > stampEnd ? std::stoul(name.substr(stampEnd + 1)) : 1;
    return std::make_pair(name.substr(0, stampEnd), n);
  };
  std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
  return out;
}

void JsonSaver::RemoveTemporaries(const std::filesystem::path& directory, const std::string& fileName) {
  const std::string save = PathFor(directory, fileName).filename().string();
  const std::string oldCopy = save + ".bad";
  for (const auto& tmp : SaveFiles::TemporariesIn(directory, [&](const std::string& target) {
         return target == save || target == oldCopy || IsUnreadableCopyName(target, fileName);
       }))
    ::unlink(tmp.c_str());
}

void JsonSaver::KeepUnreadable(std::string_view raw, const std::filesystem::path& directory,
                               const std::string& fileName) {
  const std::filesystem::path base = PathFor(directory, fileName, (".json.bad." + UtcStamp()).c_str());
  // After every copy of the same second (some may have gone already), so the order holds.
  unsigned long last = 0;
  for (const auto& c : UnreadableCopies(directory, fileName)) {
    const std::string name = c.filename().string(), stamp = base.filename().string();
    if (name.compare(0, stamp.size(), stamp) != 0) continue;
    last = std::max(last, name.size() > stamp.size() ? std::stoul(name.substr(stamp.size() + 1)) : 1ul);
  }
  auto numbered = [&](unsigned long n) { return n <= 1 ? base : std::filesystem::path(base.string() + "-" + std::to_string(n)); };
  unsigned long n = last + 1;
  std::error_code ec;
  while (std::filesystem::exists(std::filesystem::symlink_status(numbered(n), ec))) ++n;  // something else of that name
  const std::filesystem::path copy = numbered(n);
  SaveFiles::WriteAtomically(copy, raw);
  engine::Log::Error("The unreadable save file was kept as " + copy.string());
  std::vector<std::filesystem::path> copies = UnreadableCopies(directory, fileName);
  for (std::size_t i = 0; i + kUnreadableCopiesKept < copies.size(); ++i) std::filesystem::remove(copies[i], ec);
}

}  // namespace Plinth::GameSaver
