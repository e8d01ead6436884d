/*
 * Turns record text into stored bytes and back, under a file name that has been checked first.
 * Saving scrambles the text and hands it to SaveFiles; loading reads the raw bytes and unscrambles
 * them. Both directions use the one static key, so a file reads back only if the key has the same
 * low 16 bits as when it was written.
 */
#include "persistence/store/JsonSaver.h"

#include "engine/core/Error.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/Utf16Text.h"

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

std::filesystem::path JsonSaver::UnreadableCopyPath(const std::filesystem::path& directory, const std::string& fileName) {
  return PathFor(directory, fileName, ".json.bad");
}

void JsonSaver::RemoveTemporaries(const std::filesystem::path& directory, const std::string& fileName) {
  SaveFiles::RemoveTemporariesOf(PathFor(directory, fileName));
  // The kept copy is also written through a temporary, "SData.json.bad.tmp.XXXXXX", which the
  // pattern for "SData.json" does not match.
  SaveFiles::RemoveTemporariesOf(UnreadableCopyPath(directory, fileName));
}

void JsonSaver::KeepUnreadable(std::string_view raw, const std::filesystem::path& directory,
                               const std::string& fileName) {
  const std::filesystem::path bad = UnreadableCopyPath(directory, fileName);
  // The bytes are stored still scrambled, exactly as read. The log line follows the write, so it
  // names a copy that exists.
  SaveFiles::WriteAtomically(bad, raw);
  engine::Log::Error("The unreadable save file was kept as " + bad.string());
}

}  // namespace Plinth::GameSaver
