// Synthesises the game's sounds and writes them as WAV files:
//   salvo-soundgen DIR           writes shot, explosion, explosion_far, wheel, tick, tap, debris,
//                                jingle, button, star1..star3, glass, metal, wood and the looks'
//                                music loops music_summer, music_desert, music_winter (.wav)
//   salvo-soundgen --check DIR   exits 1 unless the files in DIR are what it would write
// Everything is computed from fixed seeds, so the output is the same on every run.

#include "engine/audio/WavFile.h"
#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;

// xorshift noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
  double Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<double>(s_) / 2147483647.5 - 1.0;
  }

 private:
  std::uint32_t s_;
};

// One-pole low-pass filter.
class LowPass {
 public:
  explicit LowPass(double cutoffHz) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }
  void SetCutoff(double hz) { a_ = 1.0 - std::exp(-2.0 * kPi * hz / kRate); }

 private:
  double a_;
  double y_ = 0;
};

// How a sound is shaped for small speakers: `Voiced` lifts what lies above 250 Hz by 6 dB and
// lowers what lies below by 6 dB, so a phone speaker, which carries little below a few
// hundred hertz, still hears most of a rumble.
enum class Voicing { Plain, Voiced };

// `raw` scaled so its loudest sample is `peak`, its first `fadeIn` samples eased in and its last
// `fadeOut` eased out.
std::vector<float> Normalised(const std::vector<double>& raw, double peak, std::size_t fadeIn, std::size_t fadeOut) {
  double top = 1e-9;
  for (double v : raw) top = std::max(top, std::abs(v));
  const std::size_t n = raw.size();
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double g = peak / top;
    if (i < fadeIn) g *= static_cast<double>(i) / static_cast<double>(fadeIn);
    if (i + fadeOut > n) g *= static_cast<double>(n - i) / static_cast<double>(fadeOut);
    out[i] = static_cast<float>(raw[i] * g);
  }
  return out;
}

std::vector<float> Render(double seconds, const std::function<double(double t)>& f, double peak,
                          Voicing voicing = Voicing::Plain) {
  const auto n = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> raw(n);
  for (std::size_t i = 0; i < n; ++i) raw[i] = f(static_cast<double>(i) / kRate);
  if (voicing == Voicing::Voiced) {
    LowPass low(250);
    for (double& v : raw) {
      const double l = low(v);
      v = 0.5 * l + 2.0 * (v - l);
    }
  }
  // Fade the first 3 ms in and the last 5 ms out so nothing clicks at either end.
  return Normalised(raw, peak, static_cast<std::size_t>(0.003 * kRate), static_cast<std::size_t>(0.005 * kRate));
}

// The cannon: a crack of bright noise over a falling low thump.
std::vector<float> Shot() {
  Noise noise(1234);
  LowPass body(2400), air(600);
  double phase = 0;
  return Render(0.6, [&](double t) {
    const double crack = body(noise.Next()) * std::exp(-t / 0.035);
    const double blast = air(noise.Next()) * std::exp(-t / 0.12) * 2.5;
    phase += 2.0 * kPi * (45.0 + 110.0 * std::exp(-t / 0.05)) / kRate;
    const double thump = std::sin(phase) * std::exp(-t / 0.14) * 0.9;
    return crack + blast + thump;
  }, 0.85, Voicing::Voiced);
}

// The shell's blast: a sharp front, then a long rumble of dark noise.
std::vector<float> Explosion() {
  Noise noise(98765);
  LowPass rumble(180), mid(900), crackle(3000);
  double phase = 0;
  return Render(1.6, [&](double t) {
    rumble.SetCutoff(80.0 + 400.0 * std::exp(-t / 0.25));
    const double low = rumble(noise.Next()) * std::exp(-t / 0.55) * 6.0;
    const double body = mid(noise.Next()) * std::exp(-t / 0.18) * 1.8;
    const double front = crackle(noise.Next()) * std::exp(-t / 0.02);
    phase += 2.0 * kPi * (38.0 + 40.0 * std::exp(-t / 0.2)) / kRate;
    const double boom = std::sin(phase) * std::exp(-t / 0.4) * 0.6;
    return low + body + front + boom;
  }, 0.9, Voicing::Voiced);
}

// One notch of a steering wheel: a dry ratchet click with a short metallic ring.
std::vector<float> Wheel() {
  Noise noise(4242);
  LowPass click(5000);
  return Render(0.09, [&](double t) {
    const double hit = click(noise.Next()) * std::exp(-t / 0.004);
    const double ring = std::sin(2.0 * kPi * 1750.0 * t) * std::exp(-t / 0.018) * 0.35 +
                        std::sin(2.0 * kPi * 2930.0 * t) * std::exp(-t / 0.01) * 0.2;
    return hit + ring;
  }, 0.7);
}

// A readout tick: a short high sine blip.
std::vector<float> Tick() {
  return Render(0.05, [](double t) {
    const double attack = std::min(1.0, t / 0.001);
    return std::sin(2.0 * kPi * 2100.0 * t) * attack * std::exp(-t / 0.009);
  }, 0.5);
}

// An interface tap: a soft pop sliding down in pitch.
std::vector<float> Tap() {
  double phase = 0;
  return Render(0.08, [&](double t) {
    phase += 2.0 * kPi * (600.0 + 500.0 * std::exp(-t / 0.012)) / kRate;
    const double attack = std::min(1.0, t / 0.002);
    return std::sin(phase) * attack * std::exp(-t / 0.02);
  }, 0.6);
}

// The same blast heard from far off: the air has taken the highs and the front, a late soft
// rumble is left.
std::vector<float> ExplosionFar() {
  Noise noise(55511);
  LowPass rumble(120), body(350);
  double phase = 0;
  return Render(1.9, [&](double t) {
    const double onset = std::min(1.0, t / 0.04);
    const double low = rumble(noise.Next()) * std::exp(-t / 0.7) * 6.0;
    const double mid = body(noise.Next()) * std::exp(-t / 0.25) * 1.2;
    phase += 2.0 * kPi * (32.0 + 20.0 * std::exp(-t / 0.3)) / kRate;
    return onset * (low + mid + std::sin(phase) * std::exp(-t / 0.5) * 0.5);
  }, 0.6, Voicing::Voiced);
}

// Pieces of a building landing: a handful of dull knocks with grit between them.
std::vector<float> Debris() {
  Noise noise(777);
  LowPass knock(700), grit(2600);
  const double at[] = {0.0, 0.07, 0.16, 0.21, 0.34, 0.47, 0.55};
  const double loud[] = {1.0, 0.7, 0.85, 0.5, 0.6, 0.35, 0.3};
  return Render(0.8, [&](double t) {
    double v = 0;
    for (int i = 0; i < 7; ++i)
      if (t >= at[i]) {
        const double u = t - at[i];
        v += loud[i] * (std::sin(2.0 * kPi * (90.0 + 25.0 * i) * u) * std::exp(-u / 0.03) * 0.8);
      }
    return v + knock(noise.Next()) * std::exp(-t / 0.3) * 0.8 + grit(noise.Next()) * std::exp(-t / 0.12) * 0.2;
  }, 0.7, Voicing::Voiced);
}

// Glass breaking: a crack, then a shower of small high pings, each its own pitch.
std::vector<float> Glass() {
  Noise noise(9091);
  LowPass crack(9000);
  struct Ping {
    double at, f, loud;
  };
  std::vector<Ping> pings;
  Noise pick(424);
  for (int i = 0; i < 14; ++i)
    pings.push_back({0.01 + 0.45 * std::pow(std::abs(pick.Next()), 1.5), 2400.0 + 4200.0 * std::abs(pick.Next()),
                     0.25 + 0.45 * std::abs(pick.Next())});
  return Render(0.7, [&](double t) {
    double v = crack(noise.Next()) * std::exp(-t / 0.015) * 0.9;
    for (const Ping& p : pings)
      if (t >= p.at) {
        const double u = t - p.at;
        v += p.loud * std::sin(2.0 * kPi * p.f * u) * std::exp(-u / 0.05);
      }
    return v;
  }, 0.6);
}

// Sheet metal landing: a clang of inharmonic partials that rings on, over a short thump.
std::vector<float> Metal() {
  Noise noise(6060);
  LowPass thump(400);
  return Render(1.1, [&](double t) {
    const double attack = std::min(1.0, t / 0.002);
    const double ring = std::sin(2.0 * kPi * 412.0 * t) * std::exp(-t / 0.35) +
                        0.7 * std::sin(2.0 * kPi * 1131.0 * t) * std::exp(-t / 0.22) +
                        0.45 * std::sin(2.0 * kPi * 2053.0 * t) * std::exp(-t / 0.12) +
                        0.3 * std::sin(2.0 * kPi * 2977.0 * t) * std::exp(-t / 0.08);
    return attack * ring * 0.6 + thump(noise.Next()) * std::exp(-t / 0.03) * 1.5;
  }, 0.6);
}

// Timber falling: a few hollow knocks, higher and shorter than stone's, with a little splinter.
std::vector<float> Wood() {
  Noise noise(1212);
  LowPass body(1500), splinter(5000);
  const double at[] = {0.0, 0.09, 0.2, 0.31};
  const double loud[] = {1.0, 0.6, 0.7, 0.4};
  return Render(0.55, [&](double t) {
    double v = 0;
    for (int i = 0; i < 4; ++i)
      if (t >= at[i]) {
        const double u = t - at[i];
        v += loud[i] * (std::sin(2.0 * kPi * (240.0 + 40.0 * i) * u) + 0.4 * std::sin(2.0 * kPi * (610.0 + 70.0 * i) * u)) *
             std::exp(-u / 0.025);
      }
    return v + body(noise.Next()) * std::exp(-t / 0.05) * 0.4 + splinter(noise.Next()) * std::exp(-t / 0.08) * 0.15;
  }, 0.65);
}

// The win: a rising major arpeggio (C E G C) on a bright plucked tone, the last note held.
std::vector<float> Jingle() {
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  const double start[] = {0.0, 0.12, 0.24, 0.36};
  return Render(1.3, [&](double t) {
    double v = 0;
    for (int i = 0; i < 4; ++i) {
      if (t < start[i]) continue;
      const double u = t - start[i];
      const double decay = std::exp(-u / (i == 3 ? 0.45 : 0.16));
      const double attack = std::min(1.0, u / 0.004);
      const double f = notes[i];
      v += attack * decay * (std::sin(2.0 * kPi * f * u) + 0.35 * std::sin(4.0 * kPi * f * u) +
                             0.12 * std::sin(6.0 * kPi * f * u));
    }
    return v;
  }, 0.7);
}

// A press on a 3D button: a low click with a little body.
std::vector<float> Button() {
  Noise noise(31337);
  LowPass click(1800);
  double phase = 0;
  return Render(0.12, [&](double t) {
    phase += 2.0 * kPi * (320.0 + 180.0 * std::exp(-t / 0.01)) / kRate;
    return click(noise.Next()) * std::exp(-t / 0.006) + std::sin(phase) * std::exp(-t / 0.03) * 0.6;
  }, 0.65);
}

// A star of the win window: a short bell on one note (a rising step per star), with a 4 ms
// attack so it starts from silence.
std::vector<float> Star(double note) {
  return Render(0.5, [&](double t) {
    const double attack = std::min(1.0, t / 0.004);
    const double body = std::sin(2.0 * kPi * note * t) + 0.4 * std::sin(2.0 * kPi * note * 2.0 * t) * std::exp(-t / 0.08) +
                        0.15 * std::sin(2.0 * kPi * note * 3.01 * t) * std::exp(-t / 0.05);
    return attack * body * std::exp(-t / 0.16);
  }, 0.6);
}
std::vector<float> Star1() { return Star(1046.5); }
std::vector<float> Star2() { return Star(1318.5); }
std::vector<float> Star3() { return Star(1568.0); }

// The music loops, one per look, at half the effects' rate (they carry little above 8 kHz):
// notes on a grid of `steps` of `step` seconds, every note decayed to silence before the loop
// ends, so the file starts and ends in silence and plays round without a click.
constexpr int kMusicRate = 22050;

struct Note {
  int step;        // where it starts on the grid
  double hz;
  double loud;
};

std::vector<float> Loop(int steps, double step, const std::function<double(const Note&, double u)>& voice,
                        const std::vector<Note>& notes, double peak) {
  const auto n = static_cast<std::size_t>(std::llround(steps * step * kMusicRate));
  std::vector<double> raw(n, 0.0);
  for (const Note& note : notes) {
    const auto from = static_cast<std::size_t>(std::llround(note.step * step * kMusicRate));
    for (std::size_t i = from; i < n; ++i) raw[i] += note.loud * voice(note, static_cast<double>(i - from) / kMusicRate);
  }
  // What is left of a note at the loop's end is eased out over its last 40 ms (the grid's last
  // step is a rest, so little is), and the first 3 ms are eased in.
  return Normalised(raw, peak, static_cast<std::size_t>(0.003 * kMusicRate), static_cast<std::size_t>(0.04 * kMusicRate));
}

double Hz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Summer fields: a bright plucked tune on the major pentatonic over a walking bass, 112 beats a minute.
std::vector<float> MusicSummer() {
  std::vector<Note> notes;
  // C5 D5 E5 G5 A5 … as semitones from A4
  const int tune[16] = {3, 7, 10, 7, 12, 10, 7, 5, 3, 5, 7, 10, 7, 5, 3, -100};
  for (int i = 0; i < 16; ++i)
    if (tune[i] > -100) notes.push_back({i, Hz(tune[i]), i % 4 == 0 ? 1.0 : 0.75});
  const int bass[4] = {-18, -13, -11, -18};  // C3 F3 G3 C3
  for (int i = 0; i < 4; ++i) notes.push_back({4 * i, Hz(bass[i]), 0.9});
  const double step = 60.0 / 112.0 / 2.0;
  return Loop(16, step, [](const Note& n, double u) {
    const double attack = std::min(1.0, u / 0.004), f = n.hz;
    const double decay = std::exp(-u / (f < 300 ? 0.22 : 0.14));
    return attack * decay * (std::sin(2 * kPi * f * u) + 0.4 * std::sin(4 * kPi * f * u) + 0.15 * std::sin(6 * kPi * f * u));
  }, notes, 0.5);
}

// The desert: a plucked tune with a bent second over a low drone-like pluck and a hand drum, 92 beats a minute.
std::vector<float> MusicDesert() {
  std::vector<Note> notes;
  // D phrygian: D5 Eb5 F#5 G5 A5 (a raised third for colour), as semitones from A4
  const int tune[16] = {5, 6, -100, 9, 10, 9, 6, 5, 12, -100, 10, 9, 6, 5, -100, -100};
  for (int i = 0; i < 16; ++i)
    if (tune[i] > -100) notes.push_back({i, Hz(tune[i]), 0.8});
  for (int i : {0, 6, 8, 14}) notes.push_back({i, Hz(-19), 1.0});  // D3 … as a low pluck
  for (int i : {0, 3, 4, 7, 8, 11, 12}) notes.push_back({i, -1.0, i % 4 == 0 ? 0.8 : 0.45});  // the drum
  const double step = 60.0 / 92.0 / 2.0;
  return Loop(16, step, [](const Note& n, double u) {
    if (n.hz < 0) {  // a hand drum: a short falling tone with a slap of its own harmonics
      const double f = 220.0 + 160.0 * std::exp(-u / 0.02);
      return std::sin(2 * kPi * f * u) * std::exp(-u / 0.06) + 0.3 * std::sin(2 * kPi * 2.7 * f * u) * std::exp(-u / 0.015);
    }
    const double attack = std::min(1.0, u / 0.003);
    const double f = n.hz * (1.0 + 0.004 * std::sin(2 * kPi * 5.5 * u) * std::min(1.0, u / 0.2));
    const double decay = std::exp(-u / 0.18);
    return attack * decay * (std::sin(2 * kPi * f * u) + 0.6 * std::sin(4 * kPi * f * u) * std::exp(-u / 0.08) +
                             0.3 * std::sin(6 * kPi * f * u) * std::exp(-u / 0.05));
  }, notes, 0.5);
}

// Winter at dusk: slow bells on a minor chord that falls, 76 beats a minute.
std::vector<float> MusicWinter() {
  std::vector<Note> notes;
  // A4 C5 E5, then G4 B4 D5, then F4 A4 C5, then E4 G#4 B4, each chord rolled upwards.
  const int chords[4][3] = {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-5, -1, 2}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) notes.push_back({4 * c + std::min(k, c == 3 ? 1 : 2), Hz(chords[c][k]), k == 0 ? 1.0 : 0.7});
  for (int c = 0; c < 4; ++c) notes.push_back({4 * c, Hz(chords[c][0] - 12), 0.6});
  const double step = 60.0 / 76.0 / 2.0;
  return Loop(16, step, [](const Note& n, double u) {
    const double attack = std::min(1.0, u / 0.004), f = n.hz;
    return attack * (std::sin(2 * kPi * f * u) * std::exp(-u / 0.5) + 0.5 * std::sin(2 * kPi * 2.76 * f * u) * std::exp(-u / 0.2) +
                     0.25 * std::sin(2 * kPi * 5.4 * f * u) * std::exp(-u / 0.08));
  }, notes, 0.5);
}

struct Sound {
  const char* name;
  std::vector<float> (*make)();
  int rate = kRate;
};
const Sound kSounds[] = {{"shot", Shot}, {"explosion", Explosion}, {"wheel", Wheel}, {"tick", Tick}, {"tap", Tap},
                         {"explosion_far", ExplosionFar}, {"debris", Debris}, {"jingle", Jingle}, {"button", Button},
                         {"star1", Star1}, {"star2", Star2}, {"star3", Star3},
                         {"glass", Glass}, {"metal", Metal}, {"wood", Wood},
                         {"music_summer", MusicSummer, kMusicRate}, {"music_desert", MusicDesert, kMusicRate},
                         {"music_winter", MusicWinter, kMusicRate}};

engine::WavData Mono(std::vector<float> samples, int rate) {
  engine::WavData d;
  d.channels = 1;
  d.sampleRate = rate;
  d.samples = std::move(samples);
  return d;
}

// Same length and every sample within one step of 16-bit resolution.
bool Same(const engine::WavData& a, const engine::WavData& b) {
  if (a.channels != b.channels || a.sampleRate != b.sampleRate || a.samples.size() != b.samples.size()) return false;
  for (std::size_t i = 0; i < a.samples.size(); ++i)
    if (std::abs(a.samples[i] - b.samples[i]) > 1.5f / 32768.0f) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) check = true;
    else dir = argv[i];
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: salvo-soundgen [--check] DIR\n");
    return 2;
  }
  int bad = 0;
  try {
    if (!check) std::filesystem::create_directories(dir);
    for (const Sound& s : kSounds) {
      const std::string path = (std::filesystem::path(dir) / (std::string(s.name) + ".wav")).string();
      // What the file holds after a round trip through 16 bits.
      const engine::WavData made = engine::WavFile::Decode(engine::WavFile::Encode(Mono(s.make(), s.rate)), path);
      if (check) {
        if (!std::filesystem::exists(path) || !Same(engine::WavFile::Read(path), made)) {
          std::fprintf(stderr, "%s differs from what the generator makes; run salvo-soundgen %s\n", path.c_str(),
                       dir.c_str());
          ++bad;
        }
      } else {
        engine::WavFile::Write(path, made);
        std::printf("%s  %.3f s\n", path.c_str(), static_cast<double>(made.samples.size()) / s.rate);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return bad ? 1 : 0;
}
