#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Error.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

using namespace engine;

namespace {

// A steady tone of `seconds` at 44.1 kHz.
AudioClipPtr Tone(const std::string& name, float seconds, float amplitude = 0.5f) {
  WavData d;
  d.sampleRate = 44100;
  d.samples.resize(static_cast<std::size_t>(seconds * 44100));
  for (std::size_t i = 0; i < d.samples.size(); ++i)
    d.samples[i] = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 44100.0f);
  return std::make_shared<AudioClip>(name, d);
}

class AudioTest : public testing_support::EngineTest {
 protected:
  NullAudioBackend& Null() { return dynamic_cast<NullAudioBackend&>(AudioSystem::Current().Backend()); }
};

TEST_F(AudioTest, GameSoundsLoadFromContent) {
  struct Expect {
    const char* name;
    float seconds;
  };
  for (const Expect& e : {Expect{"ShotSound", 0.6f}, Expect{"ExplosionSound", 1.6f}, Expect{"WheelSound", 0.09f},
                          Expect{"TickSound", 0.05f}, Expect{"TapSound", 0.08f}}) {
    auto clip = Resources::Load<AudioClip>(e.name);
    ASSERT_TRUE(clip) << e.name;
    EXPECT_EQ(clip->Name(), e.name);
    EXPECT_NO_THROW(clip->Preload());
    EXPECT_NEAR(clip->Length(), e.seconds, 1e-3f) << e.name;
    float peak = 0;
    for (float s : clip->Data().samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f) << e.name;  // not silent
  }
}

TEST_F(AudioTest, ClipAssetWithABadFileIsSilentAndReported) {
  std::ofstream(temp.Path() / "broken.wav") << "not a sound";
  const std::string text = R"({"type": "AudioClip", "fields": {"file": ")" + (temp.Path() / "broken.wav").string() + R"("}})";
  auto asset = std::dynamic_pointer_cast<AudioClip>(Resources::ParseAsset(text, "broken", "broken.json"));
  ASSERT_TRUE(asset);
  try {
    asset->Preload();
    ADD_FAILURE() << "a broken file loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("sound 'broken'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("broken.wav"), std::string::npos) << e.what();
  }
  // Played anyway: nothing sounds and nothing throws.
  auto again = std::dynamic_pointer_cast<AudioClip>(Resources::ParseAsset(text, "broken", "broken.json"));
  LogCapture log;
  AudioSource& src = Make("Speaker").AddComponent<AudioSource>();
  src.SetClip(again);
  src.Play();
  src.PlayOneShot(again);
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(log.Errors().size(), 1u);
  // A clip asset must name its file.
  EXPECT_THROW(Resources::ParseAsset(R"({"type": "AudioClip"})", "empty", "empty.json"), Error);
}

TEST_F(AudioTest, BadSoundFilesAreClearErrors) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  auto header = [](std::uint16_t format, std::uint16_t bits, bool withData) {
    std::vector<std::uint8_t> b = WavFile::Encode(WavData{1, 8000, {0.0f, 0.5f}});
    b[20] = static_cast<std::uint8_t>(format);
    b[34] = static_cast<std::uint8_t>(bits);
    if (!withData) b.resize(36);
    return b;
  };
  const Case cases[] = {
      {"empty.wav", {}, "no RIFF/WAVE header"},
      {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "no RIFF/WAVE header"},
      {"nodata.wav", header(1, 16, false), "no data chunk"},
      {"adpcm.wav", header(2, 4, true), "format 2 with 4 bits"},
  };
  for (const Case& c : cases) {
    try {
      WavFile::Decode(c.bytes, c.what);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(AudioClip::Load(temp.Path() / "missing.wav"), Error);
}

TEST_F(AudioTest, SampleFormatsDecodeToTheSameValues) {
  // 16-bit round trip, and the same two stereo frames written by hand as 8, 24 and float 32.
  const WavData d = WavFile::Decode(WavFile::Encode(WavData{2, 22050, {0.5f, -0.5f, 0.25f, -1.0f}}), "x");
  EXPECT_EQ(d.channels, 2);
  EXPECT_EQ(d.sampleRate, 22050);
  ASSERT_EQ(d.samples.size(), 4u);
  EXPECT_NEAR(d.samples[0], 0.5f, 1e-4f);
  EXPECT_NEAR(d.samples[3], -1.0f, 1e-4f);
  auto with = [](std::uint16_t format, std::uint16_t bits, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> b = WavFile::Encode(WavData{2, 22050, {}});
    b[20] = static_cast<std::uint8_t>(format);
    b[34] = static_cast<std::uint8_t>(bits);
    b[40] = static_cast<std::uint8_t>(data.size());
    b.insert(b.end(), data.begin(), data.end());
    return WavFile::Decode(b, "x").samples;
  };
  const std::vector<float> eight = with(1, 8, {192, 64, 160, 0});
  const std::vector<float> deep = with(1, 24, {0, 0, 0x40, 0, 0, 0xC0, 0, 0, 0x20, 0, 0, 0x80});
  float f[4] = {0.5f, -0.5f, 0.25f, -1.0f};
  std::vector<std::uint8_t> raw(16);
  std::memcpy(raw.data(), f, 16);
  const std::vector<float> flt = with(3, 32, raw);
  for (const auto* s : {&eight, &deep, &flt}) {
    ASSERT_EQ(s->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*s)[i], f[i], 1e-6f);
  }
}

TEST_F(AudioTest, SourcePlaysItsClipAndOverlappingOneShots) {
  SceneObject& o = Make("Speaker");
  AudioSource& src = o.AddComponent<AudioSource>();
  src.SetClip(Tone("hum", 0.5f));
  src.SetVolume(0.8f);
  auto blip = Tone("blip", 0.1f);
  src.Play();
  src.PlayOneShot(blip, 0.5f);
  src.PlayOneShot(blip, 0.25f);
  EXPECT_TRUE(src.IsPlaying());
  EXPECT_EQ(src.OneShotsPlaying(), 2);
  const auto& played = AudioSystem::Current().Played();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "hum");
  EXPECT_FALSE(played[0].oneShot);
  EXPECT_FLOAT_EQ(played[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(played[2].volume, 0.2f);
  EXPECT_TRUE(played[2].oneShot);
  EXPECT_EQ(played[2].source, "Speaker");

  Frames(9);  // 0.15 s: the one-shots are over, the clip plays on
  EXPECT_EQ(src.OneShotsPlaying(), 0);
  EXPECT_TRUE(src.IsPlaying());
  Frames(24);  // past 0.5 s
  EXPECT_FALSE(src.IsPlaying());

  // Looping keeps playing; Stop ends the clip and the one-shots.
  src.SetLoop(true);
  src.Play();
  src.PlayOneShot(blip);
  Frames(60);
  EXPECT_TRUE(src.IsPlaying());
  src.PlayOneShot(blip);
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(src.OneShotsPlaying(), 0);
  EXPECT_EQ(Null().VoiceCount(), 0u);
}

TEST_F(AudioTest, MasterVolumeSilencesEverySource) {
  SceneObject& o = Make("Speaker");
  AudioSource& a = o.AddComponent<AudioSource>();
  AudioSource& b = Make("Other").AddComponent<AudioSource>();
  a.SetClip(Tone("a", 2.0f, 0.5f));
  a.SetLoop(true);
  b.SetClip(Tone("b", 2.0f, 0.25f));
  a.Play();
  b.Play();
  Frames(1);
  constexpr float kCentre = 0.70710678f;  // a voice in the middle: this much of it on each side
  EXPECT_NEAR(Null().LastPeak(), 0.75f * kCentre, 0.01f);
  EXPECT_FLOAT_EQ(a.AudibleVolume(), 1.0f);

  AudioListener::SetVolume(0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Null().LastPeak(), 0.0f);  // silent...
  EXPECT_TRUE(a.IsPlaying());                // ...though still playing
  EXPECT_FLOAT_EQ(a.AudibleVolume(), 0.0f);
  a.PlayOneShot(Tone("c", 0.1f));
  Frames(1);
  EXPECT_FLOAT_EQ(Null().LastPeak(), 0.0f);
  EXPECT_FLOAT_EQ(AudioSystem::Current().Played().back().master, 0.0f);

  AudioListener::SetVolume(1.0f);
  b.Stop();
  a.Stop();
  a.Play();
  a.SetVolume(0.5f);
  Frames(1);
  EXPECT_NEAR(Null().LastPeak(), 0.25f * kCentre, 0.01f);  // audible again, at the source's own volume
  AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AudioTest, InactiveOrDisabledSourcesAreQuiet) {
  SceneObject& o = Make("Speaker");
  AudioSource& src = o.AddComponent<AudioSource>();
  src.SetClip(Tone("hum", 1.0f));
  src.Play();
  src.PlayOneShot(Tone("blip", 1.0f));
  src.SetEnabled(false);  // stops everything
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(Null().VoiceCount(), 0u);
  src.Play();
  src.PlayOneShot(Tone("blip", 1.0f));
  EXPECT_EQ(Null().VoiceCount(), 0u);
  src.SetEnabled(true);
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  Destroy(o);
  Frames(1);
  EXPECT_EQ(Null().VoiceCount(), 0u);
  // A missing clip plays nothing, without error.
  AudioSource& other = Make("Mute").AddComponent<AudioSource>();
  other.Play();
  other.PlayOneShot(nullptr);
  EXPECT_FALSE(other.IsPlaying());
  EXPECT_EQ(Null().VoiceCount(), 0u);
}

TEST_F(AudioTest, MixerBackendOnTheDummyDriver) {
  AudioSystem& sys = AudioSystem::Current();
  ASSERT_TRUE(sys.UseMixer());
  EXPECT_STREQ(sys.BackendName(), "mixer");
  auto& mixer = dynamic_cast<MixerAudioBackend&>(sys.Backend());
  AudioSource& src = Make("Speaker").AddComponent<AudioSource>();
  src.SetClip(Tone("hum", 5.0f));
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  EXPECT_EQ(mixer.MixerMasterVolume(), 128);
  AudioListener::SetVolume(0.0f);
  EXPECT_EQ(mixer.MixerMasterVolume(), 0);
  AudioListener::SetVolume(0.5f);
  EXPECT_EQ(mixer.MixerMasterVolume(), 64);
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());
  // Many overlapping one-shots take more channels instead of failing.
  auto blip = Tone("blip", 5.0f);
  for (int i = 0; i < 40; ++i) src.PlayOneShot(blip);
  EXPECT_EQ(src.OneShotsPlaying(), 40);
  src.Stop();
  EXPECT_EQ(src.OneShotsPlaying(), 0);
}

}  // namespace

namespace {

// The software mix places a voice between the sides as the device's mixer does (equal power) and
// plays it at its volume times its placement's gain.
TEST_F(AudioTest, TheSoftwareMixPlacesEachVoiceBetweenTheSides) {
  struct Case {
    float pan, gain, left, right;
  };
  const float c = 0.70710678f;
  for (const Case& k : {Case{-1, 1, 1, 0}, Case{0, 1, c, c}, Case{1, 1, 0, 1}, Case{1, 0.5f, 0, 0.5f}}) {
    SCOPED_TRACE(std::to_string(k.pan) + " pan, gain " + std::to_string(k.gain));
    AudioSource& a = Make("Speaker").AddComponent<AudioSource>();
    Null().StartCapture();
    a.PlayOneShot(Tone("t", 0.2f, 0.5f), 1.0f, k.pan, k.gain);
    Frames(3);
    float peak[2] = {0, 0};
    const auto& frames = Null().Captured();
    for (std::size_t i = 0; i < frames.size(); ++i) peak[i % 2] = std::max(peak[i % 2], std::abs(frames[i]));
    EXPECT_NEAR(peak[0], 0.5f * k.left, 0.01f);
    EXPECT_NEAR(peak[1], 0.5f * k.right, 0.01f);
    EXPECT_FLOAT_EQ(AudioSystem::Current().Played().back().volume, 1.0f) << "the volume asked for";
    EXPECT_FLOAT_EQ(AudioSystem::Current().Played().back().gain, k.gain);
    a.Stop();
  }
}

}  // namespace
