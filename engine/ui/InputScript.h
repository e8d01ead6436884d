#pragma once
// Scripted input: pointer presses, moves and releases (pointer id, pixel position) and key
// downs and ups, each in a numbered frame of a run, played through the same queues as the
// window's input (the event system's pointer queue and the keyboard's), and recorded from them.
//
// The text form (one event per line, '#' starts a comment; frame 1 is the first frame run):
//
//   # salvo input 1
//   screen 540 960                   optional: the screen size the positions were taken on
//   1 press 0 90.5 303               frame, action, pointer id, x, y (pixels from the bottom-left)
//   2 move 0 120 290
//   9 release 0 120 290
//   12 keydown Space                 key names: Space Return Escape Tab Backspace Up Down Left
//   13 keyup Space                     Right A..Z 0..9 F1..F12
//   20 drag 0 270 130 300 130 5      press at (270,130), 5 moves to (300,130), release: 7 frames
//   30 arc 0 90 303 80 0 360 12      press on the circle about (90,303) of radius 80 at 0 degrees
//                                    (12 o'clock), 12 moves turning 360 degrees clockwise, release
//   40 frametime 0.016667            optional: the frame's time in seconds (recordings)
//   run KEY VALUE                    a recording's run section: what the run started from (before
//                                    the first frame line) and how it ended (after the last); the
//                                    value is the rest of the line, read as it stands ('#' too)
//   run check 0123456789abcdef       the last line: a hash of every byte before it
//
// Frames must not go backwards. A bad line is an error naming the file and the line. Bounds on
// what a file may ask for (each refused with the line named): an hour of game time (each frame
// counts its recorded frame time, else 1/60 s), kMaxEvents events once gestures are laid out, and
// kMaxBytes bytes of text.

#include "engine/core/Input.h"
#include "engine/core/Module.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
struct RawPointerInput;

struct InputEvent {
  enum class Kind { Press, Move, Release, KeyDown, KeyUp };
  std::uint64_t frame = 1;
  Kind kind = Kind::Press;
  int pointerId = 0;
  Vector2 position{0.0f};
  Key key = Key::Unknown;
  bool operator==(const InputEvent&) const = default;
};

struct InputScript {
  static constexpr double kMaxGameSeconds = 3600.0;
  static constexpr double kUntimedFrameSeconds = 1.0 / 60.0;  // a frame without a frametime line
  static constexpr std::size_t kMaxEvents = 2000000;
  static constexpr std::size_t kMaxBytes = 64u << 20;

  std::vector<InputEvent> events;                 // in frame order
  std::map<std::uint64_t, float> frameTimes;      // recorded frame times, by frame
  std::optional<std::pair<int, int>> screen;      // the screen the positions belong to
  using RunLines = std::vector<std::pair<std::string, std::string>>;
  RunLines runStart;  // `run` lines before the first frame line, in order
  RunLines runEnd;    // `run` lines after it (the check line aside)
  // A file with a `run check` line: whether the hash holds for every byte before it (and
  // nothing but blank lines follows). Nothing when the file has no check line.
  std::optional<bool> checkHolds;

  // Throws engine::Error naming `source` and the line for anything it cannot read.
  static InputScript Parse(std::string_view text, const std::string& source = "input");
  // Also refuses a directory and a file of more than kMaxBytes.
  static InputScript Load(const std::filesystem::path& file);
  // The text form; with a run section (runStart or runEnd not empty) it ends with the check line.
  std::string Write() const;
  // The hash a check line gives for `text`: 64-bit FNV-1a, 16 hex digits.
  static std::string CheckOf(std::string_view text);
  std::uint64_t LastFrame() const;
};

// The name of a key in scripts ("Space", "A", "F12"); Unknown for a name it does not know.
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);

// Plays a script into the engine's input queues, frame by frame, and records the input that
// reaches those queues (the window's included) as a script. Frames are counted from the first
// frame run after Play or Record.
class InputPlayback : public Module {
 public:
  explicit InputPlayback(Engine& engine);
  ~InputPlayback() override;
  static InputPlayback& Of(Engine& engine);

  void Play(InputScript script);
  // Plays `script` from its first frame, frames counted again from the next frame (a replay
  // started again). Not while recording.
  void PlayAnew(InputScript script);
  bool Finished() const { return next_ >= script_.events.size(); }
  // Frames run since Play or Record began (the frame being run, from 1).
  std::uint64_t Frame() const;
  const InputScript& Script() const { return script_; }
  // The frame time a played recording gives for the coming frame, if any.
  std::optional<float> RecordedFrameTime(std::uint64_t frame) const;

  // Starts keeping every input event (with the frame's time); Recording() holds them. A
  // recording ends by itself where a replay would refuse it: at the bound of game time.
  void Record(bool withFrameTimes = true);
  // Drops what was recorded and starts again, frames counted from the next frame (the game
  // keeps each level's run so). Only while nothing plays and nothing streams to a file.
  void RecordAnew(bool withFrameTimes = true);
  bool IsRecording() const { return recording_; }
  const InputScript& Recording() const { return recorded_; }
  // While recording: the text goes to `file`.partial as frames end (at most a second behind, so
  // a run that is killed leaves what it recorded there), and FinishRecording() puts the whole
  // recording in place of `file` in one step (engine::DurableFile). Until then `file` is
  // untouched; when writing fails it stays as it was. Both throw engine::FileWriteError.
  // Recording().runStart lines set before RecordTo are written at the top; FinishRecording
  // writes `endLines` and the check line after the events.
  void RecordTo(const std::filesystem::path& file);
  void FinishRecording(const InputScript::RunLines& endLines = {});
  // What was recorded so far as a whole recording, with `endLines` and the check line (the
  // game keeps the last level's run this way).
  std::string RecordingText(const InputScript::RunLines& endLines = {}) const;
  InputScript& MutableRecording() { return recorded_; }

  void OnInput() override;
  void OnPointerEvents() override;
  void OnEndFrame() override;

 private:
  void Observe(const RawPointerInput& in);

  Engine& engine_;
  InputScript script_;
  std::size_t next_ = 0;
  std::uint64_t base_ = 0;  // the engine's frame count when counting began
  bool counting_ = false;
  bool recording_ = false;
  bool withFrameTimes_ = true;
  std::uint64_t pointerFrame_ = ~0ull;  // the engine frame whose pointer phase ran last
  InputScript recorded_;
  double recordedSeconds_ = 0;  // game time the recording spans
  struct Sink;
  std::unique_ptr<Sink> sink_;
  void StreamRecording(bool all);
};

}  // namespace engine
