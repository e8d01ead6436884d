/*
 * Prints or deletes the saves for a command line. Show works beside the store: it borrows the
 * store's settings and key, loads the text through JsonSaver and tries the conversion into a
 * SaveGame. It does not call Save(), which would create a missing record and write it. Reset hands
 * the deletion to the store.
 */
#include "persistence/SaveTool.h"

#include "persistence/GameSaver.h"
#include "persistence/store/JsonSaver.h"

#include <filesystem>
#include <ostream>

namespace {

// The key the store uses for its next read (the store's own rule, reached as a derived type).
struct KeyOfTheStore : GameSaver {
  static std::int32_t Key() { return GetEncryptionKeyWithCurrentSettings(); }
};

}  // namespace

int SaveTool::Show(std::ostream& out) {
  using Plinth::GameSaver::JsonSaver;
  const auto& settings = GameSaver::Settings();
  const std::int32_t key = KeyOfTheStore::Key();
  // The key must be set before LoadText, just as the store sets it before its own reads.
  JsonSaver::SetEncryptionKey(key);
  const auto text = JsonSaver::LoadText(settings.SavesFullDirectory(), settings.SaveName());
  out << "save file: " << settings.SavePath().string() << (key != 0 ? " (scrambled)" : " (plain)") << '\n';
  if (!text) {
    out << "no save file yet: the next start writes a new record\n";
    return 1;
  }
  // An existing file without text is a normal state: a store in use leaves one behind when its
  // saves are deleted.
  if (text->empty()) {
    out << "the save file is empty: the next start writes a new record\n";
    return 0;
  }
  bool readable = true;
  try {
    const auto j = nlohmann::ordered_json::parse(*text);
    Plinth::GameSaver::RequireObject(j, "the record");
    // This record is thrown away; filling it shows whether the fields convert, which parsing alone
    // does not.
    SaveGame record;
    from_json(j, record);
  } catch (const nlohmann::ordered_json::exception&) {
    // Bad JSON and values of the wrong JSON type end here, wrong shapes in the next handler; other
    // exceptions pass to the caller.
    readable = false;
  } catch (const Plinth::GameSaver::RecordFormatError&) {
    readable = false;
  }
  if (!readable) out << "the save file does not read as a record (the next start replaces it):\n";
  out << *text << '\n';
  return 0;
}

int SaveTool::Reset(std::ostream& out) {
  const std::filesystem::path dir = GameSaver::Settings().SavesFullDirectory();
  std::error_code ec;
  // With the error code, a failed check counts as no directory instead of throwing.
  const bool had = std::filesystem::is_directory(dir, ec);
  // A store starts listening for the deletion on its first record access, which Settings() is not.
  // In a process that has made none, no empty files are written afterwards.
  GameSaver::DeleteAllSaves();
  out << (had ? "deleted the saves in " : "no saves to delete in ") << dir.string() << '\n';
  return 0;
}
