// The game's save record through its store: the exact file text, bad files, level
// completion with its analytics, tutorial steps and currency balances.

#include "tests/support/SaveStore.h"
#include "persistence/AnalyticsEventSender.h"
#include "persistence/Currency.h"
#include "persistence/GameSaver.h"
#include "engine/core/Log.h"
#include <fmt/format.h>
#include <limits>
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "persistence/store/JsonSaver.h"

namespace {

// Sees the store's write events (they are open to derived store types only).
struct GameSaverSpy : GameSaver {
  using GameSaver::OnSavedSave;
};

class GameRecord : public testing_support::StoreTest {
 protected:
  GameRecord() : device(engine::DeviceServices::UseRecording()) {
    // The handler reads the file back from disk, so a trace line holds the bytes really stored and
    // not the record in memory.
    writeToken = GameSaverSpy::OnSavedSave.Add([this] {
      Flush();
      trace.push_back(fmt::format("write {}", Read(SaveFile())));
    });
  }
  // The event is static and outlives the fixture, while the handler captures this; left in place,
  // it would run on a destroyed object.
  ~GameRecord() override { GameSaverSpy::OnSavedSave.Remove(writeToken); }
  // The device calls and the record's writes so far, in order, one line each.
  const std::vector<std::string>& Trace() {
    // Picks up device events that came after the last write.
    Flush();
    return trace;
  }
  void Clear() {
    // Both halves must go: events still pending in the device would otherwise turn up in the next
    // trace.
    device.Clear();
    trace.clear();
  }
  engine::RecordingDevice& device;
  std::vector<std::string> trace;

 private:
  void Flush() {
    for (const auto& e : device.Events()) {
      // Empty parts are left out, so a line may be as short as "analytics design Shop" or carry a
      // value, as in "analytics design LevelFailed 3.0".
      std::string line = fmt::format("{} {}", e.service, e.event);
      if (!e.status.empty()) line += fmt::format(" {}", e.status);
      if (!e.id.empty()) line += fmt::format(" {}", e.id);
      if (e.value) line += fmt::format(" {:.1f}", *e.value);
      if (!e.fields.empty()) line += fmt::format(" with {} fields", e.fields.size());
      trace.push_back(line);
    }
    // Emptied after copying, or the next flush would add the same events again.
    device.Clear();
  }

 public:
  engine::EventToken writeToken = 0;
};

// Builds expected text with the store's own scrambling function;
// ReleaseFileIsTheTextXoredPerCodeUnit checks that function against bytes computed by hand.
std::string Scrambled(const std::string& plain) {
  const auto key = static_cast<std::int32_t>(Plinth::GameSaver::GameSaverSettings::kDefaultEncryptionKey);
  return Plinth::GameSaver::JsonSaver::EncryptOrDecryptUtf8(plain, key);
}

}  // namespace

TEST_F(GameRecord, FirstStartWritesTheDefaultRecord) {
  Use(PlainSettings());
  ASSERT_FALSE(std::filesystem::exists(SaveDir()));
  const SaveGame& save = GameSaver::Save();
  EXPECT_EQ(Read(SaveFile()), testing_support::kDefaultRecord);
  EXPECT_FALSE(save.Tutorial.IsCompleted);
  EXPECT_EQ(save.LevelProgress.LevelIndex, -1);
  EXPECT_EQ(&GameSaver::Save(), &save);
}

TEST_F(GameRecord, ReleaseFileIsTheTextXoredPerCodeUnit) {
  GameSaver::Save();  // default settings in a release build: scrambled
  const std::string onDisk = Read(SaveFile());
  // Every ASCII character c becomes the code unit c ^ 0x5A3C: three UTF-8 bytes E5 A8/A9 xx.
  ASSERT_EQ(onDisk.size(), 3 * testing_support::kDefaultRecord.size());
  for (std::size_t i = 0; i < testing_support::kDefaultRecord.size(); ++i) {
    const unsigned u = static_cast<unsigned char>(testing_support::kDefaultRecord[i]) ^ 0x5A3Cu;
    const std::string expected = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                                  static_cast<char>(0x80 | (u & 0x3F))};
    ASSERT_EQ(onDisk.substr(3 * i, 3), expected) << "character " << i;
  }
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 1);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GameRecord, FileCutAtAnyByteGivesOneErrorAndAFreshRecord) {
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    Use(scrambled ? Plinth::GameSaver::GameSaverSettings::DefaultSettings() : PlainSettings());
    std::filesystem::remove_all(SaveDir());
    GameSaver::Save().Tutorial.CompleteStep(TutorialStepType::PushButton);
    GameSaver::GetCurrencyData(CurrencyType::Coins).Value = 12;
    GameSaver::CompleteLevel();
    const std::string full = Read(SaveFile());
    const std::string fresh = scrambled ? Scrambled(testing_support::kDefaultRecord) : testing_support::kDefaultRecord;
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
      Write(SaveFile(), full.substr(0, cut));
      Restart();
      engine::LogCapture log;
      const SaveGame& save = GameSaver::Save();
      ASSERT_EQ(log.Count(engine::LogLevel::Error, "Decryption of json save failed"), cut == 0 ? 0u : 1u)
          << "cut at " << cut;
      ASSERT_EQ(log.Errors().size(), cut == 0 ? 0u : 2u);  // the second names the kept copy
      ASSERT_EQ(save.LevelProgress.LevelIndex, -1) << "cut at " << cut;
      ASSERT_EQ(Read(SaveFile()), fresh) << "cut at " << cut;
    }
    // The whole file is still good.
    Write(SaveFile(), full);
    Restart();
    EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 0);
    EXPECT_EQ(GameSaver::Save().CurrencyDatas.at(0).Value, 12);
  }
}

TEST_F(GameRecord, DevelopmentFileReadByAReleaseBuildIsReplaced) {
  Use(PlainSettings());
  GameSaver::Save().LevelProgress.LevelIndex = 3;
  GameSaver::SaveChanged();
  Use(Plinth::GameSaver::GameSaverSettings::DefaultSettings());
  engine::LogCapture log;
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, -1);
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[0], "Decryption of json save failed");
  EXPECT_EQ(Read(SaveFile()), Scrambled(testing_support::kDefaultRecord));
}

TEST_F(GameRecord, CompleteLevelReportsThenWritesTheProgress) {
  Use(PlainSettings());
  // Loads and writes the default record first, so that this write is cleared from the trace and
  // only those of CompleteLevel remain.
  GameSaver::Save();
  Clear();
  GameSaver::CompleteLevel();
  // The text of the first write: the tutorial is marked done while the level numbers are still the
  // old ones. The second write then moves index -1 to 0 and number 1 to 2.
  const std::string won =
      R"({"Tutorial":{"IsCompleted":true,"Steps":[]},"Settings":{"SoundsOn":true,"HapticsOn":true},)"
      R"("LevelProgress":{"LevelIndex":-1,"LevelNumberView":1},"CurrencyDatas":[]})";
  const std::string advanced =
      R"({"Tutorial":{"IsCompleted":true,"Steps":[]},"Settings":{"SoundsOn":true,"HapticsOn":true},)"
      R"("LevelProgress":{"LevelIndex":0,"LevelNumberView":2},"CurrencyDatas":[]})";
  // The analytics lines carry the number of the level just won, 1, because they go out before the
  // progress advances.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"publisher level_completed", "analytics progression complete 1",
                                               "analytics design LevelCompleted 1.0", "write " + won,
                                               "write " + advanced}));

  // A later level won without the tutorial controller ever running still marks it done.
  Write(SaveFile(), R"({"Tutorial":{"IsCompleted":false},"LevelProgress":{"LevelIndex":4,"LevelNumberView":9}})");
  // Without this the record still in memory would be used and the file just written would go
  // unread.
  Restart();
  Clear();
  GameSaver::CompleteLevel();
  // Position 0 is the publisher's line. The reported 9 is LevelNumberView, not the LevelIndex of
  // 4.
  EXPECT_EQ(Trace().at(1), "analytics progression complete 9");
  EXPECT_EQ(Read(SaveFile()),
            R"({"Tutorial":{"IsCompleted":true,"Steps":[]},"Settings":{"SoundsOn":true,"HapticsOn":true},)"
            R"("LevelProgress":{"LevelIndex":5,"LevelNumberView":10},"CurrencyDatas":[]})");
}

TEST_F(GameRecord, LevelEventsGoOutInOrder) {
  // Sending events does not touch the record, so the expected trace has no write lines.
  AnalyticsEventSender::LevelStarted(7);
  AnalyticsEventSender::LevelFailed(3);
  AnalyticsEventSender::SendAnalitycs("Shop");
  AnalyticsEventSender::SendAnalitycsWithParams("Buy", {{"item", std::string("cannon")}, {"price", 5LL}});
  EXPECT_EQ(Trace(), (std::vector<std::string>{"publisher level_started 7", "analytics progression start 7",
                                               "analytics design LevelStarted 7.0", "publisher level_failed",
                                               "analytics progression fail 3", "analytics design LevelFailed 3.0",
                                               "analytics design Shop", "analytics design Buy with 2 fields"}));
}

TEST_F(GameRecord, TutorialStepsAreKeptOnceInFirstOrderAndNotWritten) {
  Use(PlainSettings());
  // A reference into the live record: the steps added through it are what SaveChanged writes
  // later.
  Tutorial& t = GameSaver::Save().Tutorial;
  Clear();
  for (auto s : {TutorialStepType::RotateLeft, TutorialStepType::PushButton, TutorialStepType::RotateLeft,
                 TutorialStepType::RotateRight})
    t.CompleteStep(s);
  // The second RotateLeft is dropped and the first keeps its place.
  EXPECT_EQ(t.Steps, (std::vector<TutorialStepType>{TutorialStepType::RotateLeft, TutorialStepType::PushButton,
                                                    TutorialStepType::RotateRight}));
  EXPECT_TRUE(Trace().empty());
  GameSaver::SaveChanged();
  // Steps are stored by their numeric values, here RotateLeft 1, PushButton 2 and RotateRight 0,
  // so renumbering the enum would change the meaning of existing saves.
  EXPECT_NE(Read(SaveFile()).find(R"("Steps":[1,2,0])"), std::string::npos);
}

TEST_F(GameRecord, CurrencyChangesAreWrittenAndAnnounced) {
  Use(PlainSettings());
  GameSaver::Save();
  Clear();
  std::vector<CurrencyType> changed;
  auto token = Currency::onValueChange.Add([&](CurrencyType t) { changed.push_back(t); });
  // Asking for the value of a currency without an entry creates one at 0 and writes the record at
  // once.
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), 0);
  EXPECT_EQ(Trace().size(), 1u) << "a new entry is written once";
  EXPECT_NE(Read(SaveFile()).find(R"("CurrencyDatas":[{"Type":0,"Value":0}])"), std::string::npos);
  // The returned reference is the entry inside the record and not a copy.
  EXPECT_EQ(&GameSaver::GetCurrencyData(CurrencyType::Coins), &GameSaver::Save().CurrencyDatas.at(0));
  EXPECT_EQ(Trace().size(), 1u) << "an existing entry is not written again";

  Clear();
  Currency::IncreaseValue(CurrencyType::Coins, 5);
  Currency::DecreaseValue(CurrencyType::Coins, 8);
  // One write for each change. The balance goes from 0 to 5 and then to -3: decreasing does not
  // stop at zero.
  EXPECT_EQ(Trace().size(), 2u);
  EXPECT_EQ(changed, (std::vector<CurrencyType>{CurrencyType::Coins, CurrencyType::Coins}));
  EXPECT_NE(Read(SaveFile()).find(R"({"Type":0,"Value":-3})"), std::string::npos);
  Currency::SetValue(CurrencyType::Coins, 40);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), 40);

  std::vector<CurrencyType> warned;
  auto w = Currency::onNotEnoughCurrency.Add([&](CurrencyType t) { warned.push_back(t); });
  Clear();
  // Only announces the shortage; the balance is not checked, and neither a write nor a device
  // event follows.
  Currency::NotEnoughCurrency(CurrencyType::Coins);
  EXPECT_EQ(warned.size(), 1u);
  EXPECT_TRUE(Trace().empty());
  // The handlers capture local vectors by reference and the events are static, so they have to be
  // removed before the test returns.
  Currency::onValueChange.Remove(token);
  Currency::onNotEnoughCurrency.Remove(w);
}

TEST_F(GameRecord, CountersStopAtTheLimitsInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Use(PlainSettings());
  // Doubled braces are literal ones for fmt, and {0} puts the same maximum into all three
  // counters.
  Write(SaveFile(), fmt::format(R"({{"LevelProgress":{{"LevelIndex":{0},"LevelNumberView":{0}}},)"
                                R"("CurrencyDatas":[{{"Type":0,"Value":{0}}}]}})",
                                kMax));
  // One more level would take both counters past the maximum, so they stay where they are.
  GameSaver::CompleteLevel();
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, kMax);
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, kMax);
  Currency::IncreaseValue(CurrencyType::Coins, 5);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), kMax);
  // Subtracting the minimum means adding 2^31, which overflows int; even negating the minimum does
  // not fit. The result stays at the maximum.
  Currency::DecreaseValue(CurrencyType::Coins, kMin);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), kMax);
  Currency::SetValue(CurrencyType::Coins, kMin + 1);
  // From min + 1, taking off 2 would land one below the minimum, so it stops at the minimum.
  Currency::DecreaseValue(CurrencyType::Coins, 2);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), kMin);
  Currency::IncreaseValue(CurrencyType::Coins, kMin);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), kMin);
  // Reads the limits back from the file, which shows that they survive being written and parsed
  // too.
  Restart();
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, kMax);
  EXPECT_EQ(Currency::GetValue(CurrencyType::Coins), kMin);
}
