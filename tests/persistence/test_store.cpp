// The save store with its own record types: file text, scramble, bad files, atomic
// replacement, events, profiles, deletion and editor redirection.

#include "tests/support/SaveStore.h"
#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"
#include "persistence/store/GameSaverGenericImpl.h"
#include "persistence/store/JsonSaver.h"
#include "persistence/store/SaveFileError.h"
#include "persistence/store/Utf16Text.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include <vector>

using namespace Plinth::GameSaver;

namespace {

// Collects the record's own callbacks and the handlers a test adds, in one list, so their relative
// order can be compared. It outlives a single test, hence the clearing in the StoreFiles
// constructor.
std::vector<std::string> g_calls;

struct NoteRecord : ISaveLoadReciever {
  std::string Text;
  // A default other than 0 tells a field that kept its default from one that was read as zero.
  int Number = 7;
  void OnBeforeSerialize() override { g_calls.push_back("before-serialize"); }
  void OnAfterDeserialize() override { g_calls.push_back("after-deserialize"); }
};
// ordered_json keeps keys in insertion order, which lets the tests compare file text exactly: Text
// first, then Number.
void to_json(nlohmann::ordered_json& j, const NoteRecord& r) { j = {{"Text", r.Text}, {"Number", r.Number}}; }
void from_json(const nlohmann::ordered_json& j, NoteRecord& r) {
  // Turns away valid JSON of another shape, such as [1,2,3], null or 7, before any field is read.
  RequireObject(j, "NoteRecord");
  // A missing key leaves the member as it is, so the record's initial value acts as the default.
  ReadField(j, "Text", r.Text);
  ReadField(j, "Number", r.Number);
}

struct NoteProfile {
  std::string Name = "new";
};
void to_json(nlohmann::ordered_json& j, const NoteProfile& p) { j = {{"Name", p.Name}}; }
void from_json(const nlohmann::ordered_json& j, NoteProfile& p) {
  RequireObject(j, "NoteProfile");
  ReadField(j, "Name", p.Name);
}

// Has no JSON functions because it is never stored; it only gives the override test an asset of
// the wrong type.
struct OtherProfile {
  int X = 0;
};

// The using-declarations make these events public under NoteStore, so tests can add and remove
// handlers.
struct NoteStore : GameSaverGeneric<NoteRecord, NoteProfile> {
  using GameSaverGeneric::OnBeforeLoadProfile;
  using GameSaverGeneric::OnBeforeLoadSave;
  using GameSaverGeneric::OnBeforeSavingSave;
  using GameSaverGeneric::OnLoadedSave;
  using GameSaverGeneric::OnSavedSave;
  using GameSaverBase::OnSavesDeleted;
};

class StoreFiles : public testing_support::StoreTest {
 protected:
  StoreFiles() { g_calls.clear(); }
};

// The same text as UTF-16 code units XORed with `key16`, written as UTF-8 by hand.
std::string XorByHand(const std::u16string& units, char16_t key16) {
  std::string out;
  for (char16_t u : units) {
    // Each unit is encoded alone, so a surrogate gets three bytes of its own instead of being
    // joined into a pair: 'a' ^ 0xD800 = 0xD861 becomes ED A1 A1. This is worked out apart from
    // the store's code, so an error there cannot hide in the expected text.
    const unsigned c = static_cast<unsigned>(u ^ key16);
    if (c < 0x80) {
      // One byte is enough when a small key keeps ASCII below 0x80, as '{' ^ 0x0041 = 0x3A does.
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes, for example for 0xDE00 ^ 0xD800 = 0x0600, which becomes D8 80.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

TEST_F(StoreFiles, KeyInEffectFollowsBuildKindAndSettings) {
  const std::u16string plain = u"{\"Text\":\"\",\"Number\":7}";
  struct Case {
    const char* name;
    bool dev;
    bool encryptDev;
    bool encryptRelease;
    std::int32_t key;
    bool scrambled;
  };
  // The columns after the name are development build, scramble in development, scramble in
  // release, key and expected result. The two flags differ in each row, so consulting the flag of
  // the wrong build kind shows up in the first four.
  const Case cases[] = {
      {"release scrambles by default", false, false, true, GameSaverSettings::kDefaultEncryptionKey, true},
      {"release with scrambling off", false, true, false, 1234, false},
      {"development build plain by default", true, false, true, 1234, false},
      {"development build asked to scramble", true, true, false, 0x00410041, true},
      {"key 0 is off", false, false, true, 0, false},
      {"key whose low 16 bits are 0", false, false, true, 0x7FFF0000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = GameSaverSettings::DefaultSettings();
    s->SetEncryptInDevBuilds(c.encryptDev);
    s->SetEncryptInRelease(c.encryptRelease);
    s->SetEncryptionKey(c.key);
    Use(s, c.dev);
    // Use keeps the files, so the last case's record has to go or it would be read under the new
    // key.
    std::filesystem::remove_all(SaveDir());
    NoteStore::Save();
    const std::string onDisk = Read(SaveFile());
    // Only the low 16 bits take part: 0x00410041 acts as 0x0041, while 0x7FFF0000 acts as 0, and
    // XOR with 0 leaves the text plain.
    const auto key16 = static_cast<char16_t>(static_cast<std::uint32_t>(c.key) & 0xFFFF);
    EXPECT_EQ(onDisk, c.scrambled ? XorByHand(plain, key16) : "{\"Text\":\"\",\"Number\":7}");
    // Reads the file back under the same settings; a mistake in unscrambling would show here.
    Restart();
    EXPECT_EQ(NoteStore::Save().Number, 7);
  }
}

TEST_F(StoreFiles, DefaultKeyKeepsScrambledAsciiOutOfTheSurrogates) {
  const auto key16 = static_cast<char16_t>(GameSaverSettings::kDefaultEncryptionKey & 0xFFFF);
  // ASCII changes only the low seven bits of the key, so with 0x5A3C the results stay within
  // 0x5A00 to 0x5A7F, well below the surrogates at 0xD800.
  for (char16_t c = 0; c < 0x80; ++c) {
    const char16_t s = c ^ key16;
    EXPECT_FALSE(s >= 0xD800 && s <= 0xDFFF) << "code unit " << int(c);
    // A zero would mean that a character equals the key and turns into a NUL in the file.
    EXPECT_NE(s, 0) << "code unit " << int(c);
  }
}

TEST_F(StoreFiles, TextWhoseScrambleHitsTheSurrogatesRoundTrips) {
  // 0xD800 sends every ASCII code unit to a lone high surrogate, and turns the pair of an
  // emoji into ordinary code units; an unpaired surrogate in the text itself survives too.
  auto s = GameSaverSettings::DefaultSettings();
  // For the emoji, stored as D83D DE00, the scramble gives 0x003D and 0x0600, so the file mixes
  // one-, two- and three-byte forms.
  s->SetEncryptionKey(0x0000D800);
  Use(s);
  const std::string text = "a\xF0\x9F\x98\x80" "z\xE2\x82\xAC";  // a, U+1F600, z, euro sign
  NoteStore::Save().Text = text;
  NoteStore::SaveChanged();
  const std::string onDisk = Read(SaveFile());
  EXPECT_NE(onDisk.find("\xED\xA1\xA1"), std::string::npos) << "'a' ^ 0xD800 = U+D861 in its three-byte form";
  EXPECT_EQ(onDisk, XorByHand(Utf16Text::FromUtf8("{\"Text\":\"" + text + "\",\"Number\":7}"), 0xD800));
  // The record must come back through the file, not from memory, for the round trip to count.
  Restart();
  EXPECT_EQ(NoteStore::Save().Text, text);

  // A low surrogate with nothing before it and a high one at the very end: neither has a partner,
  // and both must pass through UTF-8 and back unchanged.
  const std::u16string lone = u"x\xDC00y\xD83D";
  EXPECT_EQ(Utf16Text::FromUtf8(Utf16Text::ToUtf8(lone)), lone);
  // XOR with the same key undoes itself, so one function serves both directions.
  EXPECT_EQ(JsonSaver::EncryptOrDecrypt(JsonSaver::EncryptOrDecrypt(lone, 0x5A5A), 0x5A5A), lone);
  EXPECT_EQ(JsonSaver::EncryptOrDecrypt(u"", 77), u"");
}

TEST_F(StoreFiles, BadFilesGiveOneErrorAndAFreshRecord) {
  const std::vector<std::string> garbage = {
      "not json at all", "[1,2,3]", "null", "7", "{\"Number\":\"seven\"}", "{\"Number\":1.5}",
      "{\"Number\":4294967296}", "{\"Number\":7} trailing", std::string("\xFF\xFE\x00\x01", 4), " ",
  };
  for (bool scrambled : {false, true}) {
    auto s = GameSaverSettings::DefaultSettings();
    s->SetEncryptInRelease(scrambled);
    Use(s);
    Write(SaveDir() / "SData.json.bad", "the copy an earlier version kept");
    std::vector<std::string> kept;  // every unreadable text, in order
    for (const std::string& g : garbage) {
      SCOPED_TRACE((scrambled ? "scrambled: " : "plain: ") + g);
      Write(SaveFile(), g);
      Restart();
      engine::LogCapture log;
      EXPECT_EQ(NoteStore::Save().Number, 7);
      // The same error line as ever, then where the unreadable bytes are kept: a copy of its own.
      const auto copies = JsonSaver::UnreadableCopies(SaveDir(), "SData");
      ASSERT_FALSE(copies.empty());
      EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Decryption of json save failed",
                                                        "The unreadable save file was kept as " + copies.back().string()}));
      kept.push_back(g);
      // No copy is ever overwritten: the newest few stay, each with its own bytes.
      ASSERT_EQ(copies.size(), std::min(kept.size(), JsonSaver::kUnreadableCopiesKept));
      for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(Read(copies[i]), kept[kept.size() - copies.size() + i]) << copies[i];
      Restart();
      engine::LogCapture again;
      NoteStore::Save();
      EXPECT_TRUE(again.Errors().empty()) << "the fresh record on disk reads back";
    }
    EXPECT_EQ(Read(SaveDir() / "SData.json.bad"), "the copy an earlier version kept");
    for (const auto& c : JsonSaver::UnreadableCopies(SaveDir(), "SData")) std::filesystem::remove(c);
  }
}

TEST_F(StoreFiles, MissingKeysKeepTheirDefaults) {
  Use(PlainSettings());
  // Number is absent and stays 7; the unknown key is skipped without an error.
  Write(SaveFile(), "{\"Text\":\"kept\",\"Unknown\":[1]}");
  engine::LogCapture log;
  EXPECT_EQ(NoteStore::Save().Text, "kept");
  EXPECT_EQ(NoteStore::Save().Number, 7);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StoreFiles, EmptyOrMissingFileGivesAFreshRecordWithoutAnError) {
  Use(PlainSettings());
  // The first round has no file at all. The second empties the file that the first one created, so
  // both paths to a fresh record are taken.
  for (bool empty : {false, true}) {
    if (empty) Write(SaveFile(), "");
    Restart();
    engine::LogCapture log;
    NoteStore::Save();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(Read(SaveFile()), "{\"Text\":\"\",\"Number\":7}");
  }
}

TEST_F(StoreFiles, WriteThatFailsMidwayKeepsThePreviousFile) {
  Use(PlainSettings());
  NoteStore::Save().Text = "first";
  NoteStore::SaveChanged();
  const std::string before = Read(SaveFile());

  // The file-size limit makes the write fail after a few bytes, as a full disk would.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with an error code; by default the signal
  // would end the test process.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // special rights.
  rlimit small = old;
  // Twelve bytes are fewer than the record with its 200 letters needs, so the write starts and
  // then fails.
  small.rlim_cur = 12;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  NoteStore::Save().Text = std::string(200, 'x');
  // The outcome is kept in a flag and checked once the limit is lifted, since the limit applies to
  // the whole process.
  bool threw = false;
  try {
    NoteStore::SaveChanged();
  } catch (const SaveFileError& e) {
    threw = true;
    EXPECT_EQ(e.Path(), SaveFile().string());
    EXPECT_NE(std::string(e.what()).find(SaveFile().string()), std::string::npos);
    EXPECT_FALSE(e.Reason().empty());
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);

  EXPECT_EQ(Read(SaveFile()), before);
  EXPECT_TRUE(Temporaries().empty());
  // Drops the 200 letters still held in memory, so "first" has to come from the file.
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(NoteStore::Save().Text, "first");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StoreFiles, TemporaryFilesLeftByACrashGoAtTheNextStartAndNothingElseDoes) {
  Use(PlainSettings());
  Write(SaveFile(), "{\"Text\":\"saved\"}");
  const std::filesystem::path outside = temp.Path() / "outside.txt";
  Write(outside, "not the game's");
  for (const char* name : {"SData.json.tmp.Ab12Cd", "SData.json.tmp", "SData.json.bad.tmp.x9Y8z7",
                           "SData.json.bad.20270102T114243Z.tmp.Qw3eR4", "SData.json.bad.20270102T114243Z-2.tmp.Zx9cV8"})
    Write(SaveDir() / name, "{\"Text\":\"half wri");
  // Not of our naming, or not a regular file: left alone.
  const std::vector<std::string> others = {"Notes.json.tmp.Ab12Cd", "SData.json.tmp.ab-12c", "SData.json.tmp.toolong",
                                           "SData.json.bad.2027.tmp.Ab12Cd", "SData.json.tmp.Link00"};  // the link last
  for (std::size_t i = 0; i + 1 < others.size(); ++i) Write(SaveDir() / others[i], "keep");
  std::filesystem::create_symlink(outside, SaveDir() / others.back());
  engine::LogCapture log;
  EXPECT_EQ(NoteStore::Save().Text, "saved");
  NoteStore::SaveChanged();
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(Read(SaveFile()), "{\"Text\":\"saved\",\"Number\":7}");
  std::vector<std::string> left = others;
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Temporaries(), left) << "ours went, the rest stayed";
  for (const auto& o : others) EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(SaveDir() / o))) << o;
  EXPECT_EQ(Read(outside), "not the game's");
}

TEST_F(StoreFiles, WritesFollowNoLinkPlantedInTheSaveDirectory) {
  Use(PlainSettings());
  // The record is loaded before the links exist, so the writes in the loop are what meets them.
  NoteStore::Save();
  const std::filesystem::path outside = temp.Path() / "outside.txt";
  Write(outside, "not the game's");
  // Links at the fixed temporary name of earlier versions and at a guessed unique one.
  std::filesystem::create_symlink(outside, SaveDir() / "SData.json.tmp");
  std::filesystem::create_symlink(outside, SaveDir() / "SData.json.tmp.XXXXXX");
  // If a write opened one of the planted names and followed it, a record would replace the text in
  // outside.txt. The last round leaves Number at 19.
  for (int i = 0; i < 20; ++i) {
    NoteStore::Save().Number = i;
    NoteStore::SaveChanged();
  }
  EXPECT_EQ(Read(outside), "not the game's");
  EXPECT_EQ(Read(SaveFile()), "{\"Text\":\"\",\"Number\":19}");
  // The link is still there, so the writes neither replaced nor removed it.
  EXPECT_TRUE(std::filesystem::is_symlink(SaveDir() / "SData.json.tmp"));
}

TEST_F(StoreFiles, SaveChangedBeforeAnyReadKeepsTheRecordOnDisk) {
  Use(PlainSettings());
  Write(SaveFile(), "{\"Text\":\"progress\",\"Number\":3}");
  // SaveChanged has to load the file before it writes. Writing a new record straight away would
  // put Text "" and Number 7 over the progress.
  NoteStore::SaveChanged();  // a new process whose first act is a write
  EXPECT_EQ(Read(SaveFile()), "{\"Text\":\"progress\",\"Number\":3}");
  Restart();
  EXPECT_EQ(NoteStore::Save().Text, "progress");
}

TEST_F(StoreFiles, IntegralNumbersAndAByteOrderMarkRead) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    // A number written with a point or exponent is accepted when its value is whole and fits an
    // int: -2e3 gives -2000, and 2147483647.0 is the largest allowed.
    // BadFilesGiveOneErrorAndAFreshRecord has the refused counterparts, 1.5 and 2^32.
    std::string text;
    int number;
  } cases[] = {{"{\"Number\":1.0}", 1}, {"{\"Number\":-2e3}", -2000}, {"{\"Number\":2147483647.0}", 2147483647},
               {bom + "{\"Number\":5}", 5}, {bom + "{\"Number\":6.0}", 6}};
  for (bool scrambled : {false, true}) {
    auto s = GameSaverSettings::DefaultSettings();
    s->SetEncryptInRelease(scrambled);
    Use(s);
    for (const auto& c : cases) {
      SCOPED_TRACE((scrambled ? "scrambled: " : "plain: ") + c.text);
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      const bool hasBom = c.text.rfind(bom, 0) == 0;
      const std::string body = hasBom ? c.text.substr(bom.size()) : c.text;
      // An editor puts the mark in front of the stored (scrambled) bytes.
      Write(SaveFile(), (hasBom ? bom : "") +
                            (scrambled ? JsonSaver::EncryptOrDecryptUtf8(body, settings->EncryptionKey()) : body));
      // For scrambled files the mark is not part of the scrambled text, so the load must take it
      // off before undoing the XOR.
      Restart();
      engine::LogCapture log;
      EXPECT_EQ(NoteStore::Save().Number, c.number);
      EXPECT_TRUE(log.Errors().empty());
    }
  }
}

TEST_F(StoreFiles, FileSystemErrorsReachTheCallerWithPathAndReason) {
  Use(PlainSettings());
  {
    // An ordinary file stands where the settings expect the save directory, so no path below it
    // can be opened.
    Write(temp.Path() / "blocker", "x");
    auto s = PlainSettings();
    s->SetSavesRelativeDirectory("blocker");
    Use(s);
    try {
      // An unreadable location is not treated as a missing save: the error is thrown instead of
      // starting a fresh record.
      NoteStore::Save();
      ADD_FAILURE() << "no error";
    } catch (const SaveFileError& e) {
      EXPECT_EQ(e.Path(), (temp.Path() / "blocker" / "SData.json").string());
    }
    try {
      NoteStore::SaveChanged();  // reads the record first, which fails the same way
      ADD_FAILURE() << "no error";
    } catch (const SaveFileError& e) {
      EXPECT_EQ(e.Path(), (temp.Path() / "blocker" / "SData.json").string());
    }
    try {
      // Called directly to reach the step that creates the directory. The reported path is
      // therefore the directory and not the file within it.
      JsonSaver::SaveText("{}", temp.Path() / "blocker", "SData");
      ADD_FAILURE() << "no error";
    } catch (const SaveFileError& e) {
      EXPECT_EQ(e.Path(), (temp.Path() / "blocker").string());
      EXPECT_NE(std::string(e.what()).find("cannot create directory"), std::string::npos) << e.what();
    }
  }
  {
    Use(PlainSettings());
    // This makes the path exist without being readable as a file, which must be told apart from
    // both a missing and a damaged save.
    std::filesystem::create_directories(SaveFile());  // a directory where the file should be
    try {
      NoteStore::Save();
      ADD_FAILURE() << "no error";
    } catch (const SaveFileError& e) {
      EXPECT_EQ(e.Path(), SaveFile().string());
      EXPECT_NE(e.Reason().find("directory"), std::string::npos) << e.Reason();
    }
  }
}

TEST_F(StoreFiles, EventsAndReceiverCallsComeOnceInOrder) {
  Use(PlainSettings());
  Write(SaveFile(), "{\"Text\":\"old\"}");
  std::vector<std::string> onDisk;
  auto a = NoteStore::OnBeforeLoadSave.Add([] { g_calls.push_back("before-load"); });
  auto b = NoteStore::OnLoadedSave.Add([] { g_calls.push_back("loaded"); });
  // The saving handlers also read the file: before the write it still holds the old text,
  // afterwards the new one.
  auto c = NoteStore::OnBeforeSavingSave.Add([&] {
    g_calls.push_back("before-saving");
    onDisk.push_back(Read(SaveFile()));
  });
  auto d = NoteStore::OnSavedSave.Add([&] {
    g_calls.push_back("saved");
    onDisk.push_back(Read(SaveFile()));
  });
  NoteStore::Save();
  // The record is already in memory, so this second access raises no load events.
  NoteStore::Save().Text = "new";
  NoteStore::SaveChanged();
  // The record's after-deserialize runs before the loaded event, and its before-serialize runs
  // after the before-saving event.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"before-load", "after-deserialize", "loaded", "before-saving",
                                               "before-serialize", "saved"}));
  EXPECT_EQ(onDisk, (std::vector<std::string>{"{\"Text\":\"old\"}", "{\"Text\":\"new\",\"Number\":7}"}));
  // Two handlers capture the local vector by reference and the events are static, so all four are
  // removed before the test ends.
  NoteStore::OnBeforeLoadSave.Remove(a);
  NoteStore::OnLoadedSave.Remove(b);
  NoteStore::OnBeforeSavingSave.Remove(c);
  NoteStore::OnSavedSave.Remove(d);
}

TEST_F(StoreFiles, ProfilesAreReadOnceAndWrittenUnderThePrefix) {
  Use(PlainSettings());
  // The first request for a profile without a file creates it with defaults and writes it at once.
  NoteProfile& a = NoteStore::GetProfile("A");
  EXPECT_EQ(Read(SaveDir() / "Profile_A.json"), "{\"Name\":\"new\"}");
  Write(SaveDir() / "Profile_A.json", "{\"Name\":\"changed on disk\"}");
  // Once read, a profile is served from memory: the same object comes back and the changed file is
  // not looked at.
  EXPECT_EQ(&NoteStore::GetProfile("A"), &a);
  EXPECT_EQ(a.Name, "new");
  a.Name = "Ann";
  // Saving overwrites the changed file with the state in memory.
  NoteStore::SaveProfile("A");
  EXPECT_EQ(Read(SaveDir() / "Profile_A.json"), "{\"Name\":\"Ann\"}");
  Restart();
  EXPECT_EQ(NoteStore::GetProfile("A").Name, "Ann");
  // Saving does not create a profile; one that was not fetched in this run is an error.
  EXPECT_THROW(NoteStore::SaveProfile("never got"), engine::Error);
}

TEST_F(StoreFiles, ProfileNamesThatLeaveTheSaveDirectoryAreRefused) {
  Use(PlainSettings());
  // Covers parent steps, both kinds of slash, an absolute path, the bare dot names and an embedded
  // NUL, for which the length must be given.
  const std::string names[] = {"../escape", "a/b", "/tmp/abs", "..", ".", "a\\b", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      NoteStore::GetProfile(name);
      ADD_FAILURE() << "accepted";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find("outside the save directory"), std::string::npos) << e.what();
    }
    // Saving refuses the name as well.
    EXPECT_THROW(NoteStore::SaveProfile(name), engine::Error);
  }
  // The refusals must not have created anything next to the save directory on the way.
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "Profile_"));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "escape.json"));
  EXPECT_NO_THROW(NoteStore::GetProfile("..fine"));  // dots inside a name stay in the directory
}

TEST_F(StoreFiles, DeleteAllSavesEmptiesTheDirectoryAndStartsAfresh) {
  Use(PlainSettings());
  int deleted = 0;
  auto token = NoteStore::OnSavesDeleted.Add([&] { ++deleted; });
  GameSaverBase::DeleteAllSaves();  // no directory yet: no error, still announced
  EXPECT_EQ(deleted, 1);

  NoteStore::Save().Text = "progress";
  NoteStore::SaveChanged();
  // Changed in memory only. The later check for "new" shows that deletion also drops loaded
  // profiles and not just their files.
  NoteStore::GetProfile("P").Name = "kept?";
  Write(SaveDir() / "picture.png", "png");
  std::filesystem::create_directories(SaveDir() / "sub");
  Write(SaveDir() / "sub" / "inner.txt", "stays");

  GameSaverBase::DeleteAllSaves();
  EXPECT_EQ(deleted, 2);
  // The save and the profile used in this run are left as empty files, while the picture is gone.
  // Files in subdirectories are not touched.
  EXPECT_EQ(Read(SaveFile()), "");
  EXPECT_EQ(Read(SaveDir() / "Profile_P.json"), "");
  EXPECT_FALSE(std::filesystem::exists(SaveDir() / "picture.png"));
  EXPECT_EQ(Read(SaveDir() / "sub" / "inner.txt"), "stays");

  // An empty file counts as no save, so the next access starts a default record and writes it.
  EXPECT_EQ(NoteStore::Save().Text, "");
  EXPECT_EQ(Read(SaveFile()), "{\"Text\":\"\",\"Number\":7}");
  EXPECT_EQ(NoteStore::GetProfile("P").Name, "new");
  NoteStore::OnSavesDeleted.Remove(token);

  std::filesystem::remove_all(SaveDir());
  // Deleting with the directory gone is not an error.
  EXPECT_NO_THROW(GameSaverBase::DeleteSaves());
}

TEST_F(StoreFiles, EditorRedirectsTheSaveAndProfilesToAssets) {
  auto s = PlainSettings();
  // Assets stand in for files: the store reads and changes the object inside them.
  auto saveAsset = std::make_shared<ScriptableSaveDataGeneric<NoteRecord>>();
  saveAsset->SaveObject()->Text = "from asset";
  auto wrongType = std::make_shared<ScriptableSaveDataGeneric<OtherProfile>>();
  auto first = std::make_shared<ScriptableSaveDataGeneric<NoteProfile>>();
  auto second = std::make_shared<ScriptableSaveDataGeneric<NoteProfile>>();
  first->SaveObject()->Name = "first";
  s->SetSaveOverride(saveAsset);
  using Base = std::shared_ptr<ScriptableSaveDataBase>;
  // Four entries share one name. The wrong type and the null are passed over, and the first entry
  // that fits wins, so "second" must stay unused.
  s->SetProfileOverrides({{"P", Base(wrongType)}, {"P", nullptr}, {"P", Base(first)}, {"P", Base(second)}});

  Use(s, true, /*editor=*/true);
  EXPECT_EQ(NoteStore::Save().Text, "from asset");
  NoteStore::Save().Text = "edited";
  NoteStore::SaveChanged();
  // Saving to an asset marks it dirty and writes no file.
  EXPECT_TRUE(saveAsset->IsDirty());
  EXPECT_EQ(saveAsset->SaveObject()->Text, "edited");
  EXPECT_EQ(NoteStore::GetProfile("P").Name, "first");
  NoteStore::SaveProfile("P");
  EXPECT_TRUE(first->IsDirty());
  EXPECT_FALSE(second->IsDirty());
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  EXPECT_FALSE(std::filesystem::exists(SaveDir() / "Profile_P.json"));

  // The same settings outside the editor: memory is cleared by Use, the overrides no longer count,
  // and the files are created as usual.
  Use(s, false, /*editor=*/false);  // outside the editor the overrides are ignored
  EXPECT_EQ(NoteStore::Save().Text, "");
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
  EXPECT_EQ(NoteStore::GetProfile("P").Name, "new");
}

TEST_F(StoreFiles, SettingsComeFromTheShippedAssetOrTheDefaults) {
  // A content directory of its own lets the test ship a settings file and take it away again.
  testing_support::TempDir content;
  std::filesystem::create_directories(content.Path() / "assets");
  Write(content.Path() / "assets" / "GameSaverSettings.json",
        R"({"type": "GameSaverSettings", "fields": {"_saveName": "Slot", "_savesRelativeDirectory": "Saves",)"
        R"( "_encryptInRelease": false, "_profilePrefix": "P-"}})");
  engine::Resources::SetContentDir(content.Path());
  // Cleared so that nothing loaded from the former content directory is still served.
  engine::Resources::Clear();
  StoreEnvironment env;
  const std::filesystem::path data = temp.Path();
  env.persistentDataPath = [data] { return data; };
  env.isDevelopmentBuild = [] { return false; };
  StoreEnvironment::Set(env);  // settings from the resources this time
  // The constructor's Use ran with other settings; forgetting them makes the store look them up
  // again through the new environment.
  Restart();
  EXPECT_EQ(GameSaverBase::Settings().SavePath(), temp.Path() / "Saves" / "Slot.json");
  NoteStore::Save();
  // The text is plain and the names are changed, so the scrambling flag, the file name and the
  // directory were all taken from the asset.
  EXPECT_EQ(Read(temp.Path() / "Saves" / "Slot.json"), "{\"Text\":\"\",\"Number\":7}");
  NoteStore::GetProfile("x");
  EXPECT_TRUE(std::filesystem::exists(temp.Path() / "Saves" / "P-x.json"));

  std::filesystem::remove(content.Path() / "assets" / "GameSaverSettings.json");
  // With the file gone, both Resources and the store must forget what they hold before the
  // defaults can show.
  engine::Resources::Clear();
  Restart();
  EXPECT_EQ(GameSaverBase::Settings().SavePath(), temp.Path() / "Prog" / "SData.json");
  EXPECT_EQ(GameSaverBase::Settings().EncryptionKey(), GameSaverSettings::kDefaultEncryptionKey);
  // The content directory is shared by the whole process, so it is put back for the tests that run
  // afterwards.
  engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
  engine::Resources::Clear();
}

TEST_F(StoreFiles, PicturesRoundTripAsPlainPng) {
  Use(Plinth::GameSaver::GameSaverSettings::DefaultSettings());  // scrambling on: pictures stay PNG
  // A picture that does not exist gives null, unlike a damaged one below.
  EXPECT_EQ(GameSaverBase::LoadTexture("Shot"), nullptr);
  engine::Texture picture(5, 3, engine::Color(1, 0, 0, 1));
  // One differing pixel in a corner of a 5 by 3 picture: a flip or swapped width and height would
  // change the comparison at the end.
  picture.SetPixel(4, 2, engine::Color(0, 0, 1, 1));
  GameSaverBase::SaveTexture(picture, "Shot");
  const std::string bytes = Read(SaveDir() / "Shot.png");
  ASSERT_GE(bytes.size(), 8u);
  // A PNG file starts with one non-ASCII byte followed by these three letters; scrambled bytes
  // would not match.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto back = NoteStore::LoadTexture("Shot");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 5);
  EXPECT_EQ(back->Height(), 3);
  EXPECT_EQ(back->Pixels(), picture.Pixels());

  Write(SaveDir() / "Broken.png", "not a picture");
  auto broken = GameSaverBase::LoadTexture("Broken");
  ASSERT_NE(broken, nullptr);
  // A file that does not decode gives a texture 2 pixels wide instead of null, so callers have to
  // tell the two cases apart.
  EXPECT_EQ(broken->Width(), 2);
  // Picture names obey the same rule as profile names and may not lead out of the save directory.
  EXPECT_THROW(GameSaverBase::SaveTexture(picture, "../out"), engine::Error);
}
