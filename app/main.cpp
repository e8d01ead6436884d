// salvo: the game. Window mode by default; --headless runs the same frame loop without a
// window or sound device, with a fixed frame time.

#include "ContentFolder.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Display.h"
#include "engine/ui/InputScript.h"
#include "game/autoplay/Autoplay.h"
#include "toolkit/services/ComfortSettings.h"
#include "game/autoplay/RunRecord.h"
#include "game/replays/LastLevelRun.h"
#include "game/replays/ReplayPlayer.h"
#ifndef __EMSCRIPTEN__
#include "ReplayWindow.h"
#endif
#include "game/levels/LevelsContainer.h"
#include "engine/physics/StateHash.h"
#include "persistence/GameSaver.h"
#include "persistence/SaveTool.h"
#include "persistence/store/SaveFileError.h"
#include "toolkit/services/EditorCommands.h"
#include "toolkit/services/EditorSave.h"
#ifdef SALVO_LEVEL_EDITOR
#include "tools/editor/LevelEditor.h"
#endif

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#endif

namespace {

struct Options {
  bool headless = false;
  int frames = -1;
  float frameTime = 1.0f / 60.0f;
  unsigned seed = 12345;
  std::string dataDir;
  std::string content;  // the content folder; found beside the program when not given
  bool editor = false;
  std::string scene;  // opened directly, in editor mode; else the build list's first
  std::vector<std::string> commands;  // authoring commands run on the opened scene (editor mode)
  std::string input;       // scripted input played through the input queues
  std::string writeScene;  // the live scene written here after the last frame
  std::string record;      // every input event written here, with its frame and the frame times
  std::string replay;      // a recording played back, for as many frames as it holds
  bool stateHash = false;  // print a hash of every transform and body after the last frame
  bool autoplay = false;   // play the tutorial and every level through the input path
  bool save = false;                  // write the opened scene back to its file after the commands
  std::string edit;                   // a level source opened in the level editor ("new": an empty one)
  engine::DisplayOptions display;
};

// Validators whose messages say what is wrong in one short line.
CLI::Validator WholeNumberAtLeast(long long least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end) return fmt::format("'{}' is not a whole number", text);
        if (v < least) return fmt::format("{} is too small (the least is {})", text, least);
        return {};
      },
      fmt::format("INT>={}", least));
}

// A path or a scene name that must not be empty (`--record ""` would record nowhere).
CLI::Validator NotEmpty(std::string says, const char* kind) {
  return CLI::Validator([says](std::string& text) { return text.empty() ? says : std::string(); }, kind);
}

CLI::Validator PositiveFiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) return fmt::format("'{}' is not a number", text);
        if (!std::isfinite(v) || v <= 0) return fmt::format("{} is not a positive finite number", text);
        return {};
      },
      "NUMBER>0");
}

// What stands in the way of using `dir` as the data directory, or nothing. A missing directory
// is fine (it is created); a link must lead to a directory.
std::string DataDirectoryProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  const auto link = std::filesystem::symlink_status(dir, ec);
  if (ec || !std::filesystem::exists(link)) return {};
  const auto target = std::filesystem::status(dir, ec);
  if (std::filesystem::is_symlink(link) && !std::filesystem::exists(target))
    return fmt::format("the data directory '{}' is a link to '{}', which does not exist", dir.string(),
                       std::filesystem::read_symlink(dir, ec).string());
  if (!std::filesystem::is_directory(target))
    return fmt::format("the data directory '{}' is not a directory", dir.string());
  return {};
}

// A screenshot goes into a folder that exists: a mistyped path creates nothing.
std::string ScreenshotProblem(const std::string& file) {
  if (file.empty()) return {};
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (parent.empty()) return {};
  std::error_code ec;
  if (!std::filesystem::is_directory(parent, ec))
    return fmt::format("--screenshot: the folder '{}' does not exist", parent.string());
  return {};
}

// `salvo levels`: the level list as the game plays it, one scene name a line: the tutorial, then
// the levels in playing order (what a runner of each level alone goes through).
int PrintLevelList(std::ostream& out) {
  const auto file = engine::Resources::ContentDir() / "assets" / "LevelsContainer.json";
  const auto list = std::dynamic_pointer_cast<LevelsContainer>(engine::Resources::LoadAssetOrThrow("LevelsContainer"));
  if (!list) throw engine::Error(fmt::format("the level list {} is missing or is no level list", file.string()));
  if (!list->TutorialLevel().SceneName().empty()) out << list->TutorialLevel().SceneName() << '\n';
  for (const auto& level : list->Levels()) out << level.SceneName() << '\n';
  return 0;
}

// A data directory of the run's own, made in the temporary folder and removed with this.
struct OwnDataDirectory {
  std::string path;
  explicit OwnDataDirectory(const char* kind) {
    path = (std::filesystem::temp_directory_path() / fmt::format("salvo-{}-XXXXXX", kind)).string();
    if (!mkdtemp(path.data())) throw engine::Error(fmt::format("Cannot make a data directory for the {}", kind));
  }
  ~OwnDataDirectory() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  void Keep() { path.clear(); }  // the page goes on using it after Run() has returned
};

// The recording to replay, its run section checked against this program before anything opens.
std::optional<RunRecord> CheckedRunOf(const engine::InputScript& script, const Options& opt) {
  std::optional<RunRecord> run = RunRecord::Of(script, opt.replay);
  if (!run) {
    std::printf("salvo: %s has no run section (an older recording): it is replayed as it stands, with the save and "
                "settings of the data directory, and nothing is checked\n",
                opt.replay.c_str());
    return run;
  }
  if (run->version != RunRecord::ProgramVersion())
    throw engine::Error(fmt::format("{} was recorded by salvo {}; this is salvo {}, which cannot replay it exactly",
                                    opt.replay, run->version, RunRecord::ProgramVersion()));
  if (!opt.scene.empty() && opt.scene != run->level)
    throw engine::Error(fmt::format("--replay: {} is a run of '{}', not of '{}'", opt.replay, run->level, opt.scene));
  if (run->endHash.empty())
    std::printf("salvo: %s has no end (the recording was cut short): its end is not checked\n", opt.replay.c_str());
  return run;
}

// The run's last lines: what ran, its state hash, and whether a replay reproduced its recording
// (a replay that did not fails with engine::Error, or in the page, where its last frame stays in
// view, says so in a warning line).
void ReportEnd(engine::Engine& eng, const Options& opt, const std::optional<RunRecord>& replayRun, long frames,
               const char* where, const std::string& endHash, bool failOnDrift = true) {
  std::printf("salvo: ran %ld frames %s (%.2f s of game time), scene '%s'\n", frames, where, eng.GetTime().time,
              eng.ActiveScene() ? eng.ActiveScene()->Name().c_str() : "-");
  if (opt.stateHash) std::printf("state hash: %s\n", endHash.c_str());
  if (!replayRun || replayRun->endHash.empty()) return;
  if (static_cast<std::uint64_t>(frames) != replayRun->endFrame) {
    std::printf("salvo: %ld of the recording's %llu frames were played: its end is not checked\n", frames,
                static_cast<unsigned long long>(replayRun->endFrame));
  } else if (endHash != replayRun->endHash) {
    const std::string drift = fmt::format("the replay of {} did not reproduce the recorded run: state hash {} after frame {}, "
                                          "recorded {}",
                                          opt.replay, endHash, frames, replayRun->endHash);
    if (failOnDrift) throw engine::Error(drift);
    std::printf("salvo: warning: %s\n", drift.c_str());
  } else {
    std::printf("salvo: the replay reproduced the recorded run (state hash %s)\n", endHash.c_str());
  }
}

int Run(const Options& opt) {
  auto owned = std::make_unique<engine::Engine>();  // in the browser it outlives Run()
  engine::Engine& eng = *owned;
  eng.UseFixedFrameTime(opt.frameTime);
  // Read the script before anything opens, so that a bad file fails at once.
  std::optional<engine::InputScript> script;
  if (!opt.input.empty()) script = engine::InputScript::Load(opt.input);
  std::optional<RunRecord> replayRun;
  if (!opt.replay.empty()) {
    script = engine::InputScript::Load(opt.replay);
    if (script->LastFrame() == 0) throw engine::Error(fmt::format("--replay: {} holds no frames to play", opt.replay));
    replayRun = CheckedRunOf(*script, opt);
  }
  engine::Random::SetSeed(replayRun ? replayRun->seed : opt.seed);
  // A replay with its run section plays over the save it was recorded with, in a data directory
  // of its own: the player's save is neither read nor written.
  std::optional<OwnDataDirectory> replayData;
  if (replayRun) {
    replayData.emplace("replay");
    engine::Application::SetPersistentDataPath(replayData->path);
  } else if (!opt.dataDir.empty()) {
    engine::Application::SetPersistentDataPath(opt.dataDir);
  }
  if (opt.autoplay && opt.dataDir.empty()) {
    // The autoplay starts as a first start does: with a data directory of its own.
    std::string dir = (std::filesystem::temp_directory_path() / "salvo-autoplay-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw engine::Error("Cannot make a data directory for the autoplay");
    engine::Application::SetPersistentDataPath(dir);
    std::printf("salvo: autoplay with the fresh data directory %s\n", dir.c_str());
  }
  // Analytics and haptic pulses are kept as JSON lines in the data directory; nothing is sent.
  engine::DeviceServices::UseLocal(engine::Application::PersistentDataPath());
  if (replayRun) replayRun->Install();  // the recorded save record and settings
  // A level of the level list opened directly (editor mode, its own data folder) plays as after the
  // tutorial, as the autoplay's one level does; otherwise its wheels and fire button would wait
  // for tutorial steps that this scene never shows.
  if (!replayRun && !opt.autoplay && opt.edit.empty() && engine::Application::IsEditor() && !opt.scene.empty())
    if (const auto list = std::dynamic_pointer_cast<LevelsContainer>(engine::Resources::LoadAsset("LevelsContainer")))
      for (const auto& level : list->Levels())
        if (level.SceneName() == opt.scene) GameSaver::Save().Tutorial.IsCompleted = true;
  ComfortSettings::Apply();  // the player's text size and flash strength, before anything shows
  engine::SceneFiles::InstallSceneBuilder(eng);
  engine::SceneFiles::LoadBuildList(eng);  // content/build.json, the boot scene first
  eng.SetAllowScenesOutsideBuildList(engine::Application::IsEditor() || replayRun.has_value());
#ifdef SALVO_LEVEL_EDITOR
  // The player's own levels: the editor's scenes, and the level map's section of them.
  editor::LevelEditor::Of(eng).Install();
  if (!opt.edit.empty()) editor::LevelEditor::Of(eng).Open(opt.edit);  // a source with a mistake stops here, naming its line
  const std::string editScene = editor::LevelEditor::kEditScene;
#else
  if (!opt.edit.empty()) throw engine::Error("--edit: this build has no level editor");
  const std::string editScene;
#endif
  const std::string scene = !opt.edit.empty() ? editScene
                            : replayRun       ? replayRun->level
                            : opt.scene.empty() ? eng.BuildList().front()
                                                : opt.scene;
  engine::DisplayOptions display = opt.display;
  display.headless = opt.headless;
  int frameCount = opt.frames;
  if (!opt.replay.empty() && frameCount < 0) frameCount = static_cast<int>(std::min<std::uint64_t>(script->LastFrame(), 1u << 30));
  if (script && script->screen && display.headless) {
    // Headless, the screen is the one the positions were written for.
    display.width = script->screen->first;
    display.height = script->screen->second;
  }
#ifdef __EMSCRIPTEN__
  display.window.targetFrameRate = 0;  // the browser's animation frames pace the game
#endif
  engine::StartDisplay(eng, display);
  if (!display.headless) eng.GetModule<engine::AudioSystem>().UseMixer();  // sound card, else SDL's dummy driver
  // Ahead of the interface: it sees the window's input first.
  engine::InputPlayback::Of(eng);
  // In ordinary play the game keeps the run of the level being played (its win can be saved as
  // a replay); a script played or a recording to a file has the input recorder to itself.
  if (!script && opt.record.empty()) LastLevelRun::Of(eng);
  // A save that cannot be kept (a full or unwritable data folder): the game goes on with the record
  // in memory and says so once; a headless run fails with that line instead.
  static std::string saveProblem;
  saveProblem.clear();
  GameSaver::KeepInMemoryOnFailure([headless = display.headless](const Plinth::GameSaver::SaveFileError& e) {
    saveProblem = fmt::format("the save cannot be kept ({})", e.what());
    if (!headless)
      std::fprintf(stderr, "salvo: warning: %s: playing on, but progress will not be kept\n", saveProblem.c_str());
  });
  auto failOnSaveProblem = [&] {
    if (display.headless && !saveProblem.empty()) throw engine::Error(saveProblem);
  };
  // What the recorded run starts from, read before the scene can change the save record.
  std::optional<RunRecord> recordedRun;
  if (!opt.record.empty()) recordedRun = RunRecord::Starting(scene, replayRun ? replayRun->seed : opt.seed);
  eng.LoadSceneNow(scene);
  failOnSaveProblem();
  for (const std::string& c : opt.commands) Brassworks::EditorCommands::RunLine(eng, c);
  const std::string startHash = StateHash::Text(StateHash::Of(eng));
  if (replayRun && startHash != replayRun->startHash)
    throw engine::Error(fmt::format("{} cannot be replayed exactly: '{}' starts in another state here (state hash {}, "
                                    "recorded {}); the content or the program differs from the recorded run's",
                                    opt.replay, scene, startHash, replayRun->startHash));
  if (recordedRun) {
    recordedRun->startHash = startHash;
    engine::InputPlayback::Of(eng).MutableRecording().runStart = recordedRun->StartLines();
  }
  // A recording that cannot be written fails the run; the old file stays.
  auto recordingFailed = [&](const engine::FileWriteError& e) {
    std::error_code ec;
    return engine::Error(fmt::format("--record: the recording was not written ({}); {}", e.what(),
                                     std::filesystem::exists(opt.record, ec) ? opt.record + " is kept as it was"
                                                                             : "no file was made"));
  };
  if (!opt.record.empty()) {
    engine::InputPlayback::Of(eng).Record();
    try {
      engine::InputPlayback::Of(eng).RecordTo(opt.record);  // a full disk or a missing folder fails at once
    } catch (const engine::FileWriteError& e) {
      throw recordingFailed(e);
    }
  }
  // A replay watched in the window has the player's controls (app/ReplayWindow.h).
  const bool watched = !opt.replay.empty() && !display.headless && opt.frames < 0 && opt.record.empty() &&
                       opt.display.screenshot.empty();
  std::optional<engine::InputScript> watchedScript;
  if (watched) watchedScript = *script;
  if (script) engine::InputPlayback::Of(eng).Play(std::move(*script));
  if (opt.save) {
    const auto file = Brassworks::EditorSave::SaveActiveScene(eng);
    std::printf("salvo: saved %s\n", file.string().c_str());
  }
#ifdef __EMSCRIPTEN__
  if (replayData) replayData->Keep();
  // A replay in the page ends as the program's does: its last lines, its end checked.
  std::function<bool(long)> afterFrame;
  if (!opt.replay.empty() && frameCount >= 0)
    afterFrame = [&eng, opt, replayRun, frameCount](long frames) {
      if (frames < frameCount) return false;
      ReportEnd(eng, opt, replayRun, frames, "in the page", StateHash::Text(StateHash::Of(eng)), false);
      return true;
    };
  BrowserLoop::Run(std::move(owned), display, std::move(afterFrame));  // the page's animation frames run the game
#endif
  int exitCode = 0;
  int frames = 0;
  if (opt.autoplay) {
    const auto before = eng.GetTime().frameCount;
    Autoplay::Options ao;
    ao.progressBar = true;
    if (!opt.scene.empty()) {
      // One level on its own, as a level designer tries it: played as after the tutorial
      // (in memory only, nothing is written), unless it is the tutorial itself.
      ao.maxLevels = 1;
      if (opt.scene != "Tutorial") ao.tutorialDone = true;
    }
    if (opt.frames >= 0) ao.frameLimit = static_cast<long long>(before) + opt.frames;
    exitCode = Autoplay(eng, std::cout, ao).Run();
    frames = static_cast<int>(eng.GetTime().frameCount - before);
    if (!opt.display.screenshot.empty()) engine::RunDisplayFrames(eng, 0, display);  // the last frame
#ifdef SALVO_LEVEL_EDITOR
  } else if (!opt.edit.empty()) {
    // Frame by frame, so that "Prove" can play the level through the autoplay between frames.
    editor::LevelEditor& levelEditor = editor::LevelEditor::Of(eng);
    engine::DisplayOptions noPicture = display;
    noPicture.screenshot.clear();
    const int limit = frameCount < 0 && display.headless ? 600 : frameCount;
    while (!eng.QuitRequested() && (limit < 0 || frames < limit)) {
      frames += engine::RunDisplayFrames(eng, 1, limit >= 0 && frames + 1 == limit ? display : noPicture);
      levelEditor.RunPendingProof(std::cout);
    }
#endif
#ifndef __EMSCRIPTEN__
  } else if (watched) {
    const unsigned seed = replayRun ? replayRun->seed : opt.seed;
    ReplayPlayer player(eng, std::move(*watchedScript), [&eng, &replayRun, seed, scene] {
      engine::Random::SetSeed(seed);
      if (replayRun) replayRun->Install();
      eng.LoadSceneNow(scene);
    });
    RunReplayWindow(eng, player, scene);
    frames = static_cast<int>(player.FramesRun());
#endif
  } else {
    frames = engine::RunDisplayFrames(eng, frameCount, display);
  }
  failOnSaveProblem();
  const std::string endHash = StateHash::Text(StateHash::Of(eng));
  if (recordedRun) {
    recordedRun->endFrame = static_cast<std::uint64_t>(frames);
    recordedRun->endHash = endHash;
    try {
      engine::InputPlayback::Of(eng).FinishRecording(recordedRun->EndLines());
    } catch (const engine::FileWriteError& e) {
      throw recordingFailed(e);
    }
  }
  if (!opt.writeScene.empty()) {
    if (!eng.ActiveScene()) throw engine::Error("No scene is open to write");
    engine::WriteFileDurably(opt.writeScene, engine::SceneFiles::WriteScene(*eng.ActiveScene()));
  }
  ReportEnd(eng, opt, replayRun, frames, display.headless ? "headless" : "in the window", endHash);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Salvo, a 3D artillery game"};
  Options opt;
  app.add_flag("--headless", opt.headless, "Run without a window or sound device, with a fixed frame time (600 frames unless --frames, --replay or --autoplay says)");
  app.add_option("--frames", opt.frames, "Number of frames to run, then exit")->check(WholeNumberAtLeast(0));
  app.add_option("--frame-time", opt.frameTime, "Headless frame time in seconds")->check(PositiveFiniteNumber());
  app.add_option("--seed", opt.seed, "Seed of the random numbers");
  app.add_option("--data-dir", opt.dataDir,
                 "Persistent data directory (default: $XDG_DATA_HOME/salvo; editor runs, --editor or --scene, use its "
                 "editor/ folder and never touch the player's save)")
      ->check(NotEmpty("an empty path names no directory", "DIR"));
  app.add_option("--content", opt.content,
                 "The content folder (default: content/ beside the program, else ../share/salvo/content)")
      ->check(NotEmpty("an empty path names no directory", "DIR"));
  app.add_flag("--editor", opt.editor, "Developer mode: any scene may be opened directly");
  app.add_option("--scene", opt.scene, "Open this scene (content/scenes/NAME.json) directly, in editor mode")
      ->check(NotEmpty("an empty name names no scene", "NAME"));
  app.add_option("--command", opt.commands,
                 "Authoring command 'Object/Path:Command' run on the opened scene in editor mode (repeatable)");
  CLI::Option* inputOption = app.add_option("--input", opt.input,
                 "Play scripted input from FILE (pointer presses, moves, releases and keys by frame; at most an hour of "
                 "game time, 2 000 000 events and 64 MiB; an empty file is no input; docs/formats.md)")
      ->check(NotEmpty("an empty path names no file", "FILE"));
  app.add_option("--write-scene", opt.writeScene,
                 "After the last frame, write the live scene (every object's transform and fields) to FILE as JSON")
      ->check(NotEmpty("an empty path names no file", "FILE"));
  app.add_flag("--save", opt.save,
               "Editor mode: write the opened scene back to its file after the --command lines (before any frame)");
  app.add_option("--record", opt.record,
                 "Write every input event with its frame number (and every frame's time) to FILE, in the --input form; "
                 "FILE.partial holds it as the run goes, FILE is replaced whole at the end (or kept when that fails); "
                 "it ends at an hour of game time")
      ->check(NotEmpty("an empty path names no file", "FILE"));
  CLI::Option* replayOption = app.add_option("--replay", opt.replay,
                 "Play a recording back, following its frame times, for as many frames as it holds unless --frames says "
                 "(the bounds of --input; a recording of no frames is refused)")
      ->excludes(inputOption)
      ->check(NotEmpty("an empty path names no file", "FILE"));
  // `salvo FILE`, as a desktop opens a file with the program: the same as --replay FILE.
  std::string replayFile;
  CLI::Option* replayFileOption =
      app.add_option("FILE", replayFile, "A recording to replay (as --replay FILE)")
          ->excludes(inputOption)
          ->excludes(replayOption)
          ->check(NotEmpty("an empty path names no file", "FILE"));
  app.add_flag("--autoplay", opt.autoplay,
               "Play the tutorial and every level from the boot scene through the input path; exit 0 when all are won "
               "(with --scene NAME: that level alone; with --frames N it stops after N frames, --screenshot then shows that frame; "
               "not with --input or --replay, which drive the input themselves)")
      ->excludes(inputOption)
      ->excludes(replayOption)
      ->excludes(replayFileOption);
  app.add_option("--edit", opt.edit,
                 "Open the level editor on LEVEL: one of yours (the data directory's edited/levels), a level of the game "
                 "(content/levels/LEVEL.json, saved as one of yours) or 'new' for an empty one")
      ->excludes("--scene")
      ->excludes("--autoplay")
      ->excludes(replayOption)
      ->excludes(replayFileOption)
      ->check(NotEmpty("an empty name names no level", "LEVEL"));
  app.add_flag("--state-hash", opt.stateHash, "After the last frame, print a hash of every transform and body state");
  app.add_option("--screenshot", opt.display.screenshot,
                 "Save the last frame as PNG (headless: drawn offscreen); a picture not written fails the run")
      ->check(NotEmpty("an empty path names no file", "FILE"));
  app.add_option("--width", opt.display.width, "Screen width in pixels")->check(WholeNumberAtLeast(1));
  app.add_option("--quality", opt.display.quality,
                 "Picture quality: 3 full (4x multisampling, soft shadows), 2 without multisampling, 1 also hard "
                 "shadows, 0 plain; default: full, and in the window lowered while frames do not fit 60 per second")
      ->check(CLI::Range(0, 3));
  app.add_option("--render-scale", opt.display.renderScale,
                 "Draw the scene at this share of the screen's pixels per side (0.1 to 1) and stretch it to the "
                 "screen; the interface keeps the full size")
      ->check(CLI::Range(0.1, 1.0));
  app.add_flag("--fps-log", opt.display.frameLog,
               "Log the frame rate, frame times and quality level once a second");
  app.add_option("--height", opt.display.height, "Screen height in pixels")->check(WholeNumberAtLeast(1));
  // A flag takes no value: `--fps-log=7` is refused, not read as on.
  for (CLI::Option* o : app.get_options())
    if (o->get_expected_max() == 0) o->disable_flag_override();
  CLI::App* save = app.add_subcommand("save", "Look at or delete the save file (honours --data-dir; with --editor the editor's)");
  save->require_subcommand(1);
  CLI::App* saveShow = save->add_subcommand("show", "Print the save record as the game reads it");
  CLI::App* saveReset = save->add_subcommand("reset", "Delete the saves; the next start writes a new record");
  for (CLI::App* c : {save, saveShow, saveReset}) c->fallthrough();
  CLI::App* levels = app.add_subcommand("levels", "Print the level list: the tutorial, then the levels in playing order, "
                                                  "one scene name a line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::string why = e.what();
    const std::string flagValue = " was given a disallowed flag override";
    if (why.size() > flagValue.size() && why.compare(why.size() - flagValue.size(), flagValue.size(), flagValue) == 0)
      why = "--" + why.substr(0, why.size() - flagValue.size()) + ": a flag takes no value";
    std::fprintf(stderr, "salvo: error: %s\n", why.c_str());
    return 2;
  }
  if (!replayFile.empty()) opt.replay = replayFile;
  try {
    // First: the editor's data folder is not the player's (Application::PersistentDataPath).
    engine::Application::SetEditor(*save ? opt.editor : opt.editor || !opt.scene.empty());
    const std::string dataProblem = DataDirectoryProblem(
        opt.dataDir.empty() ? engine::Application::PersistentDataPath() : std::filesystem::path(opt.dataDir));
    if (!dataProblem.empty()) throw engine::Error(dataProblem);
    if (*save) {
      if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
      return *saveShow ? SaveTool::Show(std::cout) : SaveTool::Reset(std::cout);
    }
    if (const std::string shot = ScreenshotProblem(opt.display.screenshot); !shot.empty()) throw engine::Error(shot);
    engine::Resources::SetContentDir(FindContentFolder(opt.content, argc > 0 ? argv[0] : nullptr));
    if (*levels) return PrintLevelList(std::cout);
    return Run(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "salvo: error: %s\n", e.what());
    return 1;
  }
}
