// The run section of a recording: what a run started from reads back as it was written, and a
// section that is not whole or not this game's is refused with one line naming the file.

#include "engine/core/Error.h"
#include "game/autoplay/RunRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::InputScript;

RunRecord Example() {
  RunRecord r;
  r.version = RunRecord::ProgramVersion();
  r.level = "Level3";
  r.seed = 4242;
  r.settings = R"({"ReduceShakeAndFlashes":1,"ColourBlindPalette":0,"LargerText":0})";
  r.save = R"({"Tutorial":{"IsCompleted":true,"Steps":[]},"LevelProgress":{"LevelIndex":2,"LevelNumberView":3}})";
  r.startHash = "90203788bc838c65";
  r.endFrame = 600;
  r.endHash = "295da3d3fb394dba";
  r.stars = 2;
  r.date = "2027-01-02 15:20 UTC";
  return r;
}

std::string Recording(const RunRecord& r) {
  InputScript s;
  s.runStart = r.StartLines();
  s.screen = std::make_pair(540, 960);
  s.events.push_back({5, engine::InputEvent::Kind::Press, 0, {100, 200}});
  s.frameTimes[600] = 1.0f / 60;
  s.runEnd = r.EndLines();
  return s.Write();
}

TEST(RunRecord, TheHeaderAndEndReadBackAsWritten) {
  const RunRecord r = Example();
  const auto back = RunRecord::Of(InputScript::Parse(Recording(r)), "run.input");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);

  // Cut short (a killed run's .partial file): the start reads, the end is not there.
  const std::string text = Recording(r);
  const auto cut = RunRecord::Of(InputScript::Parse(text.substr(0, text.find("run end-frame"))), "run.input");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->startHash, r.startHash);
  EXPECT_TRUE(cut->endHash.empty());
  EXPECT_EQ(cut->endFrame, 0u);

  // An older recording has no run section.
  EXPECT_FALSE(RunRecord::Of(InputScript::Parse("screen 540 960\n5 press 0 1 1\n"), "old.input"));
}

TEST(RunRecord, ADamagedOrForeignSectionIsRefusedWithOneLine) {
  const std::string good = Recording(Example());
  auto without = [&](const std::string& key) {
    InputScript s = InputScript::Parse(good);
    std::erase_if(s.runStart, [&](const auto& l) { return l.first == key; });
    return s.Write();
  };
  auto with = [&](const std::string& key, const std::string& value) {
    InputScript s = InputScript::Parse(good);
    for (auto* lines : {&s.runStart, &s.runEnd})
      for (auto& l : *lines)
        if (l.first == key) l.second = value;
    return s.Write();
  };
  std::string flipped = good;
  flipped[flipped.find("LevelIndex\":2") + 12] = '7';
  std::string endless = good;
  endless.erase(endless.find("run end-hash"), endless.find('\n', endless.find("run end-hash")) + 1 - endless.find("run end-hash"));
  const struct {
    std::string text, says;
  } cases[] = {
      {flipped, "its text does not match its check line"},
      {without("level"), "its run section has no 'level' line"},
      {without("save"), "its run section has no 'save' line"},
      {with("save", "{\"Tutorial\":"), "its save line is not a JSON object"},
      {with("settings", "[1,2]"), "its settings line is not a JSON object"},
      {with("seed", "-3"), "the seed '-3' is not a whole number"},
      {with("start-hash", "xyz"), "the start hash 'xyz' is not 16 hexadecimal digits"},
      {with("end-hash", "0123"), "the end hash '0123' is not 16 hexadecimal digits"},
      {with("stars", "4"), "its stars '4' are not 1, 2 or 3"},
      {endless, "its text does not match its check line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      RunRecord::Of(InputScript::Parse(c.text), "run.input");
      ADD_FAILURE() << "read without complaint";
    } catch (const engine::Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "run.input is damaged or not a recording of this game: " + c.says + "; it cannot be replayed");
    }
  }
}

}  // namespace
