#include "engine/ui/InputScript.h"

#include "engine/core/Engine.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiModule.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

struct KeyNameEntry {
  Key key;
  const char* name;
};

const std::vector<KeyNameEntry>& KeyNames() {
  static const std::vector<KeyNameEntry> names = [] {
    std::vector<KeyNameEntry> v = {{Key::Space, "Space"}, {Key::Return, "Return"}, {Key::Escape, "Escape"},
                                   {Key::Tab, "Tab"},     {Key::Backspace, "Backspace"}, {Key::Up, "Up"},
                                   {Key::Down, "Down"},   {Key::Left, "Left"},     {Key::Right, "Right"},
                                   {Key::Shift, "Shift"}, {Key::Back, "Back"}};
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) v.push_back({static_cast<Key>(static_cast<int>(Key::A) + i), letters[i]});
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) v.push_back({static_cast<Key>(static_cast<int>(Key::Num0) + i), digits[i]});
    static const char* fs[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) v.push_back({static_cast<Key>(static_cast<int>(Key::F1) + i), fs[i]});
    return v;
  }();
  return names;
}

// A word of the file as an error message quotes it: a byte that is not printable ASCII (a NUL
// would end the message there) as \xNN, and a long word cut short.
std::string Shown(std::string_view word) {
  constexpr std::size_t kMost = 40;
  std::string out;
  for (std::size_t i = 0; i < word.size() && i < kMost; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c < 0x7f)
      out.push_back(static_cast<char>(c));
    else
      out += fmt::format("\\x{:02x}", c);
  }
  if (word.size() > kMost) out += "...";
  return out;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

class LineReader {
 public:
  LineReader(const std::string& source, int line, std::vector<std::string_view> words)
      : source_(source), line_(line), words_(std::move(words)) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw Error(fmt::format("{}: line {}: {}", source_, line_, why));
  }
  void Count(std::size_t n, const char* form) const {
    if (words_.size() != n) Fail(fmt::format("expected '{}'", form));
  }
  std::string_view Word(std::size_t i) const { return words_[i]; }
  template <class I>
  I Integer(std::size_t i, I lo, I hi, const char* what) const {
    I v{};
    const auto w = words_[i];
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size() || v < lo || v > hi)
      Fail(fmt::format("{} '{}' is not a whole number from {} to {}", what, Shown(w), lo, hi));
    return v;
  }
  float Number(std::size_t i, const char* what) const {
    const std::string w(words_[i]);
    char* end = nullptr;
    const float v = std::strtof(w.c_str(), &end);
    if (w.empty() || end != w.c_str() + w.size() || !std::isfinite(v)) Fail(fmt::format("{} '{}' is not a number", what, Shown(w)));
    return v;
  }

 private:
  const std::string& source_;
  int line_;
  std::vector<std::string_view> words_;
};

constexpr std::uint64_t kMaxFrame = 1000000000ull;
constexpr int kMaxSteps = 100000;

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& e : KeyNames())
    if (e.key == key) return e.name;
  return "Unknown";
}

Key KeyFromName(std::string_view name) {
  for (const auto& e : KeyNames())
    if (name == e.name) return e.key;
  return Key::Unknown;
}

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
  InputScript s;
  std::uint64_t lastFrame = 0;
  double timedSeconds = 0;  // the frame times given, summed
  int lineNo = 0;
  std::size_t pos = 0;
  std::size_t pos_before = 0;                     // where the line being read starts
  std::size_t checkAt = std::string_view::npos;  // where the check line starts
  bool anyFrameLine = false;
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    const std::size_t lineStart = pos_before;
    pos_before = pos;
    if (checkAt != std::string_view::npos) {
      // Only blank lines may follow the check line.
      if (!Words(line).empty()) s.checkHolds = false;
      continue;
    }
    if (const auto first = Words(line); !first.empty() && first[0] == "run") {
      // The value is the rest of the line as it stands: a save record's text may hold '#'.
      LineReader r(source, lineNo, first);
      if (first.size() < 2) r.Fail("expected 'run KEY VALUE'");
      std::string_view rest = line.substr(line.find(first[1]) + first[1].size());
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
      if (first[1] == "check") {
        checkAt = lineStart;
        s.checkHolds = rest == CheckOf(text.substr(0, lineStart));
        continue;
      }
      (anyFrameLine ? s.runEnd : s.runStart).emplace_back(std::string(first[1]), std::string(rest));
      continue;
    }
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    LineReader r(source, lineNo, words);
    if (words[0] != "screen") anyFrameLine = true;
    if (words[0] == "screen") {
      r.Count(3, "screen WIDTH HEIGHT");
      s.screen = std::make_pair(r.Integer<int>(1, 1, 100000, "width"), r.Integer<int>(2, 1, 100000, "height"));
      continue;
    }
    if (words.size() < 2) r.Fail("expected 'FRAME ACTION ...'");
    const auto frame = r.Integer<std::uint64_t>(0, 1, kMaxFrame, "frame");
    if (frame < lastFrame) r.Fail(fmt::format("frame {} comes after frame {}", frame, lastFrame));
    const std::string_view action = words[1];
    // Game time up to `upTo`: the frame times given, 1/60 s for every other frame.
    auto checkTime = [&](std::uint64_t upTo) {
      const double seconds =
          timedSeconds + static_cast<double>(upTo - s.frameTimes.size()) * kUntimedFrameSeconds;
      if (seconds > kMaxGameSeconds)
        r.Fail(fmt::format("frame {} lies past an hour of game time, the most a script may run ({:.0f} s; a frame "
                           "without a frametime line counts 1/60 s)",
                           upTo, seconds));
    };
    auto checkEvents = [&](std::size_t more) {
      if (s.events.size() + more > kMaxEvents)
        r.Fail(fmt::format("the script holds more than {} events, the most it may", kMaxEvents));
    };
    auto pointer = [&](InputEvent::Kind kind) {
      r.Count(5, "FRAME press|move|release ID X Y");
      checkTime(frame);
      checkEvents(1);
      InputEvent e;
      e.frame = frame;
      e.kind = kind;
      e.pointerId = r.Integer<int>(2, 0, 1000, "pointer id");
      e.position = {r.Number(3, "x"), r.Number(4, "y")};
      s.events.push_back(e);
      lastFrame = frame;
    };
    if (action == "press") pointer(InputEvent::Kind::Press);
    else if (action == "move") pointer(InputEvent::Kind::Move);
    else if (action == "release") pointer(InputEvent::Kind::Release);
    else if (action == "keydown" || action == "keyup") {
      r.Count(3, "FRAME keydown|keyup KEY");
      checkTime(frame);
      checkEvents(1);
      InputEvent e;
      e.frame = frame;
      e.kind = action == "keydown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = KeyFromName(words[2]);
      if (e.key == Key::Unknown) r.Fail(fmt::format("unknown key '{}'", Shown(words[2])));
      s.events.push_back(e);
      lastFrame = frame;
    } else if (action == "frametime") {
      r.Count(3, "FRAME frametime SECONDS");
      const float dt = r.Number(2, "frame time");
      if (dt <= 0 || dt > 10) r.Fail("frame time must lie in (0, 10] seconds");
      auto [it, added] = s.frameTimes.emplace(frame, dt);
      if (!added) {
        timedSeconds -= it->second;
        it->second = dt;
      }
      timedSeconds += dt;
      checkTime(frame);
      lastFrame = frame;
    } else if (action == "drag" || action == "arc") {
      const bool arc = action == "arc";
      if (arc) r.Count(9, "FRAME arc ID CX CY RADIUS FROM_DEGREES DEGREES STEPS");
      else r.Count(8, "FRAME drag ID X0 Y0 X1 Y1 STEPS");
      const int id = r.Integer<int>(2, 0, 1000, "pointer id");
      const int steps = r.Integer<int>(arc ? 8 : 7, 1, kMaxSteps, "steps");
      checkTime(frame + static_cast<std::uint64_t>(steps) + 1);
      checkEvents(static_cast<std::size_t>(steps) + 2);
      std::vector<Vector2> points;
      if (arc) {
        const Vector2 c{r.Number(3, "x"), r.Number(4, "y")};
        const float radius = r.Number(5, "radius"), from = r.Number(6, "start angle"), sweep = r.Number(7, "degrees");
        for (int i = 0; i <= steps; ++i) {
          // Clockwise on the screen (y up) from 12 o'clock for positive angles.
          const float a = (from + sweep * static_cast<float>(i) / static_cast<float>(steps)) * 0.017453292f;
          points.push_back(c + Vector2(radius * std::sin(a), radius * std::cos(a)));
        }
      } else {
        const Vector2 a{r.Number(3, "x"), r.Number(4, "y")}, b{r.Number(5, "x"), r.Number(6, "y")};
        for (int i = 0; i <= steps; ++i) points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
      }
      // Huge numbers can overflow on the way (the sweep times a step, the span of a drag).
      for (const Vector2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
          r.Fail(fmt::format("the {}'s positions overflow: give smaller numbers", action));
      std::uint64_t f = frame;
      for (std::size_t i = 0; i < points.size(); ++i) {
        InputEvent e;
        e.frame = f++;
        e.kind = i == 0 ? InputEvent::Kind::Press : InputEvent::Kind::Move;
        e.pointerId = id;
        e.position = points[i];
        s.events.push_back(e);
      }
      InputEvent up;
      up.frame = f;
      up.kind = InputEvent::Kind::Release;
      up.pointerId = id;
      up.position = points.back();
      s.events.push_back(up);
      lastFrame = f;
    } else {
      r.Fail(fmt::format("unknown action '{}' (press, move, release, keydown, keyup, drag, arc, frametime)", Shown(action)));
    }
  }
  // Expanded gestures may interleave with later lines: keep frame order, stable.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return s;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
  return Parse(ReadFileBounded(file, kMaxBytes), file.string());
}

namespace {

// The lines of `script` from where `at` stands up to frame `upTo`: events in order, each frame's
// time before the events of that frame. Written piece by piece (a recording as it goes) or at
// once, the text is the same.
struct WriteCursor {
  std::size_t event = 0;
  std::uint64_t timesDone = 0;  // frame times up to this frame are written
};

void WriteLines(const InputScript& script, WriteCursor& at, std::uint64_t upTo, std::string& out) {
  auto flushTimes = [&](std::uint64_t to) {
    for (auto t = script.frameTimes.upper_bound(at.timesDone); t != script.frameTimes.end() && t->first <= to; ++t) {
      out += fmt::format("{} frametime {}\n", t->first, t->second);
      at.timesDone = t->first;
    }
  };
  for (; at.event < script.events.size() && script.events[at.event].frame <= upTo; ++at.event) {
    const InputEvent& e = script.events[at.event];
    flushTimes(e.frame);
    switch (e.kind) {
      case InputEvent::Kind::Press:
      case InputEvent::Kind::Move:
      case InputEvent::Kind::Release: {
        const char* a = e.kind == InputEvent::Kind::Press ? "press" : e.kind == InputEvent::Kind::Move ? "move" : "release";
        out += fmt::format("{} {} {} {} {}\n", e.frame, a, e.pointerId, e.position.x, e.position.y);
        break;
      }
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        out += fmt::format("{} {} {}\n", e.frame, e.kind == InputEvent::Kind::KeyDown ? "keydown" : "keyup", KeyName(e.key));
        break;
    }
  }
  flushTimes(upTo);
  at.timesDone = std::max(at.timesDone, upTo);
}

void WriteRunLines(const InputScript::RunLines& lines, std::string& out) {
  for (const auto& [key, value] : lines) out += fmt::format("run {} {}\n", key, value);
}

std::string Header(const InputScript& script) {
  std::string out = "# salvo input 1\n";
  WriteRunLines(script.runStart, out);
  if (script.screen) out += fmt::format("screen {} {}\n", script.screen->first, script.screen->second);
  return out;
}

// 64-bit FNV-1a, fed piece by piece.
struct CheckHash {
  std::uint64_t h = 1469598103934665603ull;
  void Add(std::string_view text) {
    for (const unsigned char c : text) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
  std::string Text() const { return fmt::format("{:016x}", h); }
};

// The end lines and the check line that close a recording whose text so far `sum` has seen.
std::string Ending(CheckHash sum, const InputScript::RunLines& endLines) {
  std::string out;
  WriteRunLines(endLines, out);
  sum.Add(out);
  return out + fmt::format("run check {}\n", sum.Text());
}

}  // namespace

std::string InputScript::Write() const {
  std::string out = Header(*this);
  WriteCursor at;
  WriteLines(*this, at, ~0ull, out);
  if (!runStart.empty() || !runEnd.empty()) {
    CheckHash sum;
    sum.Add(out);
    out += Ending(sum, runEnd);
  }
  return out;
}

std::string InputScript::CheckOf(std::string_view text) {
  CheckHash sum;
  sum.Add(text);
  return sum.Text();
}

std::uint64_t InputScript::LastFrame() const {
  // Relies on the events being in frame order, so the last one is also the latest.
  std::uint64_t f = events.empty() ? 0 : events.back().frame;
  if (!frameTimes.empty()) f = std::max(f, frameTimes.rbegin()->first);
  return f;
}

// --- playback and recording -----------------------------------------------------------------

struct InputPlayback::Sink {
  std::filesystem::path file;
  std::unique_ptr<DurableFile> out;  // null once writing failed
  WriteCursor at;
  std::string pending;
  CheckHash sum;  // of every byte appended
  std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
};

InputPlayback::InputPlayback(Engine& engine) : engine_(engine) {}

// The observer set by Record captures this object, so it must be taken off the queue before the
// object goes.
InputPlayback::~InputPlayback() {
  if (auto* ui = engine_.FindModule<UiModule>()) ui->Events().SetQueueObserver(nullptr);
}

InputPlayback& InputPlayback::Of(Engine& engine) { return engine.GetModule<InputPlayback>(); }

void InputPlayback::Play(InputScript script) {
  UiModule::Of(engine_);  // the pointer queue, made now rather than inside a frame
  script_ = std::move(script);
  next_ = 0;
  // When a recording is already counting, its base is kept, so played and recorded frames have the
  // same numbers.
  if (!counting_) {
    counting_ = true;
    base_ = engine_.GetTime().frameCount;
  }
  // The first frame's time has to be set here, since OnEndFrame only prepares the frames that
  // follow.
  if (auto dt = RecordedFrameTime(Frame() + 1)) engine_.UseFixedFrameTime(*dt);
}

void InputPlayback::PlayAnew(InputScript script) {
  counting_ = false;
  Play(std::move(script));
}

void InputPlayback::Record(bool withFrameTimes) {
  UiModule& ui = UiModule::Of(engine_);
  recording_ = true;
  withFrameTimes_ = withFrameTimes;
  if (!counting_) {
    counting_ = true;
    base_ = engine_.GetTime().frameCount;
  }
  ui.Events().SetQueueObserver([this](const RawPointerInput& in) { Observe(in); });
  // The size is taken once, when recording starts.
  if (const Screen* screen = engine_.FindModule<Screen>()) recorded_.screen = std::make_pair(screen->Width(), screen->Height());
}

void InputPlayback::RecordAnew(bool withFrameTimes) {
  recorded_ = InputScript{};
  recordedSeconds_ = 0;
  counting_ = true;
  base_ = engine_.GetTime().frameCount;
  Record(withFrameTimes);
}

void InputPlayback::RecordTo(const std::filesystem::path& file) {
  auto sink = std::make_unique<Sink>();
  sink->file = file;
  sink->out = std::make_unique<DurableFile>(file, std::filesystem::path(file.string() + ".partial"));
  sink->out->KeepPartial(true);  // what a killed run recorded
  const std::string header = Header(recorded_);
  sink->out->Append(header);
  sink->sum.Add(header);
  sink_ = std::move(sink);
}

void InputPlayback::StreamRecording(bool all) {
  Sink& k = *sink_;
  if (!k.out) return;
  // Lines of frames that have ended are final: later input belongs to later frames.
  WriteLines(recorded_, k.at, all ? ~0ull : Frame(), k.pending);
  const auto now = std::chrono::steady_clock::now();
  if (!all && k.pending.size() < (256u << 10) && now - k.lastWrite < std::chrono::seconds(1)) return;
  k.lastWrite = now;
  try {
    k.out->Append(k.pending);
    k.sum.Add(k.pending);
  } catch (const FileWriteError&) {
    k.out.reset();  // kept in memory: FinishRecording tries once more, and says why when it fails
  }
  k.pending.clear();
}

std::string InputPlayback::RecordingText(const InputScript::RunLines& endLines) const {
  InputScript whole = recorded_;
  whole.runEnd = endLines;
  return whole.Write();
}

void InputPlayback::FinishRecording(const InputScript::RunLines& endLines) {
  if (!sink_) return;
  std::unique_ptr<Sink> sink = std::move(sink_);
  if (sink->out) {
    sink_ = std::move(sink);
    StreamRecording(true);
    sink = std::move(sink_);
  }
  const bool closed = !recorded_.runStart.empty() || !endLines.empty();
  if (sink->out && closed) {
    try {
      sink->out->Append(Ending(sink->sum, endLines));
    } catch (const FileWriteError&) {
      sink->out.reset();
    }
  }
  if (sink->out) {
    sink->out->KeepPartial(false);
    sink->out->Commit();
  } else {
    WriteFileDurably(sink->file, RecordingText(endLines));  // the streamed file failed: once more, whole
  }
  std::error_code ec;
  std::filesystem::remove(sink->file.string() + ".partial", ec);
}

std::optional<float> InputPlayback::RecordedFrameTime(std::uint64_t frame) const {
  auto it = script_.frameTimes.find(frame);
  if (it == script_.frameTimes.end()) return std::nullopt;
  return it->second;
}

// With base 500 and an engine count of 503 this is frame 3; before Play or Record it is 0.
std::uint64_t InputPlayback::Frame() const { return counting_ ? engine_.GetTime().frameCount - base_ : 0; }

void InputPlayback::OnInput() {
  if (!counting_) return;
  const std::uint64_t frame = Frame();
  EventSystem* events = nullptr;
  // The comparison also catches events of frames already passed, so none is skipped if counting
  // began earlier. The index only moves forward until the next Play.
  for (; next_ < script_.events.size() && script_.events[next_].frame <= frame; ++next_) {
    const InputEvent& e = script_.events[next_];
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: engine_.GetInput().QueueKeyDown(e.key); break;
      case InputEvent::Kind::KeyUp: engine_.GetInput().QueueKeyUp(e.key); break;
      default: {
        if (!events) events = &UiModule::Of(engine_).Events();
        const PointerAction a = e.kind == InputEvent::Kind::Press  ? PointerAction::Press
                                : e.kind == InputEvent::Kind::Move ? PointerAction::Move
                                                                   : PointerAction::Release;
        events->Queue({a, e.pointerId, e.position, 0});
      }
    }
  }
}

void InputPlayback::Observe(const RawPointerInput& in) {
  if (!recording_) return;
  // Input queued once this frame's pointer phase has passed (or between frames) is routed in
  // the next frame; input queued before it (the window's, in the input phase) in this one.
  const std::uint64_t now = Frame();
  // With base 500 and an engine count of 503, input is filed under frame 3 before the pointer
  // phase and under 4 after it.
  std::uint64_t frame = pointerFrame_ == engine_.GetTime().frameCount ? now + 1 : now;
  // A due frame counts on the engine's clock, so 510 becomes 10. One at or before the base is
  // ignored, as the unsigned subtraction would wrap round.
  if (in.dueFrame != 0 && in.dueFrame > base_) frame = std::max(frame, in.dueFrame - base_);
  InputEvent e;
  // Frame 0 is raised to 1, the lowest number Parse accepts.
  e.frame = std::max<std::uint64_t>(frame, 1);
  e.kind = in.action == PointerAction::Press  ? InputEvent::Kind::Press
           : in.action == PointerAction::Move ? InputEvent::Kind::Move
                                              : InputEvent::Kind::Release;
  e.pointerId = in.pointerId;
  e.position = in.position;
  // Keep frame order: a gesture laid out ahead sits among the frames it is due in.
  auto it = std::upper_bound(recorded_.events.begin(), recorded_.events.end(), e.frame,
                             [](std::uint64_t f, const InputEvent& x) { return f < x.frame; });
  recorded_.events.insert(it, e);
}

void InputPlayback::OnPointerEvents() {
  pointerFrame_ = engine_.GetTime().frameCount;
  if (!recording_) return;
  const std::uint64_t frame = Frame();
  const InputState& keys = engine_.GetInput();
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    const bool down = keys.GetKeyDown(key), up = keys.GetKeyUp(key);
    if (!down && !up) continue;
    auto put = [&](InputEvent::Kind kind) {
      InputEvent e;
      e.frame = frame;
      e.kind = kind;
      e.key = key;
      auto it = std::upper_bound(recorded_.events.begin(), recorded_.events.end(), e.frame,
                                 [](std::uint64_t f, const InputEvent& x) { return f < x.frame; });
      recorded_.events.insert(it, e);
    };
    // Both in one frame: held now means it was let go and pressed again, else pressed and let go.
    if (down && up) {
      if (keys.GetKey(key)) {
        put(InputEvent::Kind::KeyUp);
        put(InputEvent::Kind::KeyDown);
      } else {
        put(InputEvent::Kind::KeyDown);
        put(InputEvent::Kind::KeyUp);
      }
    } else {
      put(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
    }
  }
  const float dt = engine_.GetTime().unscaledDeltaTime;
  recordedSeconds_ += withFrameTimes_ ? dt : InputScript::kUntimedFrameSeconds;
  if (recordedSeconds_ > InputScript::kMaxGameSeconds - 1.0) {
    // What a replay would refuse is not recorded: the recording ends here.
    recording_ = false;
    Log::Warning(fmt::format("The recording ends at frame {}: it holds an hour of game time, the most a replay plays",
                          frame));
  }
  if (withFrameTimes_) recorded_.frameTimes[frame] = dt;
}

void InputPlayback::OnEndFrame() {
  if (!counting_) return;
  if (sink_) StreamRecording(false);
  // A recording played back follows its frame times (the window's clock is not repeatable).
  if (auto dt = RecordedFrameTime(Frame() + 1)) engine_.UseFixedFrameTime(*dt);
}

}  // namespace engine
