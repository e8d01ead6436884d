// Scripted input files: reading, writing, playing through the input queues, recording.

#include "UiTestSupport.h"

#include "engine/core/Error.h"
#include "engine/ui/InputScript.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using engine::InputEvent;
using engine::InputScript;
using ui_test::Recorder;
using ui_test::UiTest;

TEST(InputScriptText, ReadsEveryFormAndWritesItBack) {
  const InputScript s = InputScript::Parse(
      "# a comment\n"
      "screen 540 960\n"
      "1 press 0 10 20   # trailing comment\n"
      "2 move 0 11.5 20\n"
      "3 release 0 11.5 20\n"
      "3 keydown Space\n"
      "4 keyup F12\n"
      "5 drag 2 0 0 10 0 2\n"
      "9 frametime 0.02\n");
  ASSERT_TRUE(s.screen);
  EXPECT_EQ(*s.screen, std::make_pair(540, 960));
  // Three pointer lines and two key lines give five events, and the drag expands into four more.
  // The screen and frametime lines are kept apart from the events.
  ASSERT_EQ(s.events.size(), 9u);
  EXPECT_EQ(s.events[1].kind, InputEvent::Kind::Move);
  EXPECT_EQ(s.events[1].position, engine::Vector2(11.5f, 20));
  EXPECT_EQ(s.events[3].key, engine::Key::Space);
  EXPECT_EQ(s.events[4].key, engine::Key::F12);
  // The drag: press at frame 5, moves at 6 and 7, release at 8, in equal steps.
  EXPECT_EQ(s.events[5].frame, 5u);
  // Half of the way from (0, 0) to (10, 0), as the drag has two steps.
  EXPECT_EQ(s.events[6].position, engine::Vector2(5, 0));
  EXPECT_EQ(s.events[8].kind, InputEvent::Kind::Release);
  EXPECT_EQ(s.events[8].frame, 8u);
  EXPECT_FLOAT_EQ(s.frameTimes.at(9), 0.02f);
  // The last event is at frame 8; the frame time set for frame 9 makes the script one frame
  // longer.
  EXPECT_EQ(s.LastFrame(), 9u);

  // Compares parsed values and not text, so comments and shorthand such as the drag need not
  // survive the writing.
  const InputScript again = InputScript::Parse(s.Write());
  EXPECT_EQ(again.events, s.events);
  EXPECT_EQ(again.frameTimes, s.frameTimes);
  EXPECT_EQ(again.screen, s.screen);
}

// Centre (100, 100) and radius 50: 0 degrees is straight above at (100, 150) and 90 degrees is to
// the right at (150, 100). One step gives a press, a move and a release.
TEST(InputScriptText, ArcTurnsClockwiseFromTwelveOClock) {
  const InputScript s = InputScript::Parse("1 arc 3 100 100 50 0 90 1\n");
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].pointerId, 3);
  EXPECT_NEAR(s.events[0].position.x, 100, 1e-4);
  EXPECT_NEAR(s.events[0].position.y, 150, 1e-4);
  EXPECT_NEAR(s.events[1].position.x, 150, 1e-4);
  EXPECT_NEAR(s.events[1].position.y, 100, 1e-4);
}

TEST(InputScriptText, BadLinesNameTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 press 0 10\n", "line 1: expected 'FRAME press|move|release ID X Y'"},
      {"\n2 jump 0 1 1\n", "line 2: unknown action 'jump'"},
      {"x press 0 1 1\n", "frame 'x' is not a whole number"},
      {"0 press 0 1 1\n", "frame '0' is not a whole number from 1"},
      {"5 press 0 1 1\n4 press 0 1 1\n", "line 2: frame 4 comes after frame 5"},
      {"1 press 0 nan 1\n", "x 'nan' is not a number"},
      {"1 keydown Hyper\n", "unknown key 'Hyper'"},
      {"1 frametime -1\n", "frame time must lie in"},
      {"1 drag 0 0 0 1 1 0\n", "steps '0' is not a whole number"},
      {"screen 0 10\n", "width '0'"},
      {"1 press -1 1 1\n", "pointer id '-1'"},
      // A word quoted in the message shows its unprintable bytes and is cut short when long.
      {"1 keydown \x1b[31mHyper\n", "unknown key '\\x1b[31mHyper'"},
      {"1 keydown \xff\xfe\n", "unknown key '\\xff\\xfe'"},
      {"1 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX 0 1 1\n",
       "unknown action 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...' ("},
  };
  for (const auto& c : cases) {
    try {
      InputScript::Parse(c.text, "my.input");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("my.input"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(InputScript::Load("/nonexistent/dir/x.input"), engine::Error);
  // A NUL in a binary file would end the message at the quote.
  try {
    InputScript::Parse(std::string("\0\x01 press 0 1 1\n", 15), "my.input");
    ADD_FAILURE() << "accepted a NUL";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find("frame '\\x00\\x01' is not a whole number"), std::string::npos) << e.what();
  }
}

TEST(InputScriptText, ScriptsAreBoundedInGameTimeAndEvents) {
  auto refusal = [](const std::string& text) -> std::string {
    try {
      InputScript::Parse(text, "my.input");
    } catch (const engine::Error& e) {
      return e.what();
    }
    return "accepted";
  };
  // An hour of game time: 216 000 frames at 1/60 s, or the frame times given.
  EXPECT_EQ(refusal("216000 press 0 1 1\n"), "accepted");
  EXPECT_NE(refusal("1 press 0 1 1\n216001 release 0 1 1\n").find("my.input: line 2: frame 216001 lies past an hour "
                                                                 "of game time"),
            std::string::npos);
  EXPECT_NE(refusal("1000000000 press 0 1 1\n").find("line 1: frame 1000000000 lies past an hour"), std::string::npos);
  std::string tenSeconds;
  for (int f = 1; f <= 360; ++f) tenSeconds += std::to_string(f) + " frametime 10\n";
  EXPECT_EQ(refusal(tenSeconds), "accepted");
  EXPECT_NE(refusal(tenSeconds + "361 frametime 10\n").find("line 361: frame 361 lies past"), std::string::npos);
  EXPECT_EQ(refusal("1 drag 0 1 1 2 2 5\n216000 press 0 1 1\n"), "accepted");
  EXPECT_NE(refusal("215990 drag 0 1 1 2 2 100\n").find("line 1: frame 216091 lies past"), std::string::npos);
  // Drags one after the other, as a 143 kB script of them: the game time ends them at line 3.
  std::string drags;
  for (std::uint64_t i = 0, frame = 1; i < 4000; ++i, frame += 100002)
    drags += std::to_string(frame) + " drag 0 1 1 300 300 100000\n";
  EXPECT_NE(refusal(drags).find("my.input: line 3: frame 300006 lies past an hour"), std::string::npos)
      << refusal(drags);
  // Many fingers in few frames: at most kMaxEvents events, the line that goes over named.
  std::string presses;
  for (std::size_t i = 0; i <= InputScript::kMaxEvents; ++i) presses += "1 press 0 1 1\n";
  EXPECT_EQ(refusal(presses), "my.input: line 2000001: the script holds more than 2000000 events, the most it may");
}

TEST(InputScriptText, LoadRefusesDirectoriesAndEndlessFiles) {
  testing_support::TempDir temp;
  auto refusal = [](const std::filesystem::path& p) -> std::string {
    try {
      InputScript::Load(p);
    } catch (const engine::Error& e) {
      return e.what();
    }
    return "accepted";
  };
  EXPECT_EQ(refusal(temp.Path()), "Cannot read " + temp.Str() + ": it is a directory");
  EXPECT_EQ(refusal("/dev/zero"), "/dev/zero is too big: more than 67108864 bytes");
  std::ofstream(temp.Path() / "empty.input").flush();
  EXPECT_EQ(refusal(temp.Path() / "empty.input"), "accepted") << "an empty script is a script of no input";
}

namespace {

// One recorder over x 100 to 500 and y 760 to 1160, which contains the positions used by both
// tests below.
class Playback : public UiTest {
 protected:
  Playback() { box = &Box("Box", {300, 960}, {400, 400}).GetSceneObject().AddComponent<Recorder>(); }
  Recorder* box = nullptr;
};

}  // namespace

TEST_F(Playback, PlaysPointersAndKeysInTheirFramesThroughTheQueues) {
  Frames(3);  // frames before the script starts do not count
  auto& playback = engine::InputPlayback::Of(*engine);
  // Frame numbers count from the call to Play, so frame 2 of the script is the second frame run
  // after it.
  playback.Play(InputScript::Parse("2 press 0 300 960\n3 move 0 320 960\n4 release 0 320 960\n4 keydown A\n6 keyup A\n"));
  Frames(1);
  EXPECT_EQ(box->Kinds(), "") << "frame 1 has nothing";
  Frames(1);
  EXPECT_EQ(box->Kinds(), "press");
  // Frames 3 and 4. Frame 4 holds both the pointer's release and the key press.
  Frames(2);
  EXPECT_EQ(box->Kinds(), "press drag release click");
  EXPECT_EQ(box->log[1].event.position, engine::Vector2(320, 960));
  EXPECT_TRUE(engine->GetInput().GetKeyDown(engine::Key::A));
  // Frame 5 has no event of its own: the key stays held, and the script is unfinished because
  // keyup A waits in frame 6.
  Frames(1);
  EXPECT_TRUE(engine->GetInput().GetKey(engine::Key::A));
  EXPECT_FALSE(playback.Finished());
  Frames(1);
  EXPECT_TRUE(engine->GetInput().GetKeyUp(engine::Key::A));
  EXPECT_TRUE(playback.Finished());
}

TEST_F(Playback, RecordsWhatReachesTheQueuesAndReplaysTheSame) {
  auto& playback = engine::InputPlayback::Of(*engine);
  playback.Record(false);
  engine::PointerScript s(*engine, 4);
  // The wait leaves frame 1 empty, so the press falls in frame 2, the two moves in 3 and 4, and
  // the release in 5.
  s.Wait(1).Press({300, 960}).MoveTo({350, 900}, 2).Release();
  Frames(1);
  // Queued after one frame has run, so it is recorded in frame 2. A key press is stored as down
  // and up in the same frame.
  engine->GetInput().QueueKeyPress(engine::Key::Space);
  // Frames 2 to 7, enough for the release in frame 5 to be recorded.
  Frames(6);
  const InputScript rec = playback.Recording();
  const std::string text = rec.Write();
  EXPECT_NE(text.find("2 keydown Space\n2 keyup Space\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2 press 4 300 960\n"), std::string::npos) << text;
  EXPECT_NE(text.find("5 release 4 350 900\n"), std::string::npos) << text;
  EXPECT_EQ(box->Kinds(), "press drag drag release click");
  // Events are compared for equality, so numbers must be written exactly enough to read back as
  // the same values.
  EXPECT_EQ(InputScript::Parse(text).events, rec.events) << "the written recording reads back the same";
}

TEST(InputScriptText, TheRunSectionReadsBackAsWrittenAndItsCheckCatchesAnyChange) {
  InputScript s;
  s.runStart = {{"level", "Level3"}, {"save", R"({"Name":"a # b","Text":"two  spaces"})"}};
  s.screen = std::make_pair(540, 960);
  s.events.push_back({3, InputEvent::Kind::Press, 0, {10.5f, 20.0f}});
  s.frameTimes[3] = 0.02f;
  s.runEnd = {{"end-hash", "0123456789abcdef"}};
  const std::string text = s.Write();
  ASSERT_EQ(text.rfind("run check ", text.size() - 27), text.size() - 27) << "the check line ends the file:\n" << text;

  const InputScript back = InputScript::Parse(text);
  EXPECT_EQ(back.runStart, s.runStart) << "'#' and inner spaces of a value are kept";
  EXPECT_EQ(back.runEnd, s.runEnd);
  EXPECT_EQ(back.events, s.events);
  EXPECT_EQ(back.checkHolds, std::optional<bool>(true));
  EXPECT_EQ(back.Write(), text);

  // Any byte changed before the check line, or anything written after it, and the check fails;
  // blank lines after it are fine.
  const std::size_t checkLine = text.rfind("run check ");
  for (std::size_t at : {std::size_t{2}, text.find("Level3") + 5, text.find("10.5"), checkLine - 3}) {
    std::string damaged = text;
    damaged[at] = damaged[at] == '1' ? '2' : '1';
    EXPECT_EQ(InputScript::Parse(damaged).checkHolds, std::optional<bool>(false)) << "byte " << at;
  }
  EXPECT_EQ(InputScript::Parse(text + "5 press 0 1 1\n").checkHolds, std::optional<bool>(false));
  EXPECT_EQ(InputScript::Parse(text + "\n  \n").checkHolds, std::optional<bool>(true));
  EXPECT_EQ(InputScript::Parse(text.substr(0, checkLine)).checkHolds, std::nullopt) << "a file cut short has no check";

  // A script without a run section is written as before: no check line.
  InputScript plain;
  plain.events = s.events;
  EXPECT_EQ(plain.Write().find("run "), std::string::npos);
  EXPECT_THROW(InputScript::Parse("run\n"), engine::Error);
}

TEST_F(Playback, ARecordingStreamedToItsFileEndsWithTheRunSectionAsWrittenWhole) {
  const auto file = std::filesystem::temp_directory_path() / ("salvo-run-section-" + std::to_string(::getpid()) + ".input");
  auto& playback = engine::InputPlayback::Of(*engine);
  playback.Record();
  playback.MutableRecording().runStart = {{"level", "Here"}};
  playback.RecordTo(file);
  engine::PointerScript s(*engine, 1);
  s.Wait(1).Press({30, 40}).MoveTo({35, 45}, 2).Release();
  Frames(6);
  const InputScript::RunLines end = {{"end-hash", "00000000000000ff"}};
  playback.FinishRecording(end);
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  EXPECT_EQ(written, playback.RecordingText(end));
  const InputScript back = InputScript::Parse(written);
  EXPECT_EQ(back.checkHolds, std::optional<bool>(true)) << written;
  EXPECT_EQ(back.runStart, playback.Recording().runStart);
  EXPECT_EQ(back.runEnd, end);
}
