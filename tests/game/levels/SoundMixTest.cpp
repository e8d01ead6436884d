// Sound a phone speaker can carry: every committed sound starts from silence, stays under full
// scale and keeps a good share of its energy above 250 Hz (what a small speaker plays); the
// master limiter keeps a mix under full scale; the tutorial played through the software mix
// never reaches full scale; a blast is quieter far from the camera and sounds from its side.

#include "LevelFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/inject/Injector.h"
#include "game/combat/Projectile.h"
#include "engine/render/Camera.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputScript.h"
#include "tests/support/TestSupport.h"
#include "toolkit/services/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

// The share of a mono clip's energy above a one-pole 250 Hz split.
double ShareAbove250Hz(const engine::WavData& d) {
  const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 250.0 / d.sampleRate);
  double low = 0, high = 0, y = 0;
  for (float s : d.samples) {
    y += a * (s - y);
    low += y * y;
    high += (s - y) * (s - y);
  }
  return high / (low + high + 1e-12);
}

// How much quieter a mono clip comes out of a phone's speaker, modelled as a second-order
// (Butterworth) high-pass at 300 Hz: the energy lost, in dB.
double LossThroughAPhoneSpeaker(const engine::WavData& d) {
  const double w0 = 2.0 * 3.14159265358979 * 300.0 / d.sampleRate, alpha = std::sin(w0) / (2.0 * 0.70710678);
  const double a0 = 1 + alpha, b0 = (1 + std::cos(w0)) / 2 / a0, b1 = -(1 + std::cos(w0)) / a0, b2 = b0;
  const double a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0, in = 0, out = 0;
  for (float s : d.samples) {
    const double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = s, y2 = y1, y1 = y;
    in += double(s) * s;
    out += y * y;
  }
  return 10.0 * std::log10((in + 1e-20) / (out + 1e-20));
}

TEST(CommittedSounds, StartFromSilenceStayUnderFullScaleAndCarryOnASmallSpeaker) {
  int clips = 0;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::SourceDir() / "content" / "sounds")) {
    if (e.path().extension() != ".wav") continue;
    ++clips;
    SCOPED_TRACE(e.path().filename().string());
    const engine::WavData d = engine::WavFile::Read(e.path().string());
    ASSERT_EQ(d.channels, 1);
    ASSERT_GT(d.samples.size(), 441u);
    float peak = 0, firstMs = 0;
    for (std::size_t i = 0; i < d.samples.size(); ++i) {
      peak = std::max(peak, std::abs(d.samples[i]));
      if (i < static_cast<std::size_t>(d.sampleRate / 1000)) firstMs = std::max(firstMs, std::abs(d.samples[i]));
    }
    EXPECT_LT(std::abs(d.samples[0]), 1e-3f) << "no click at the start";
    EXPECT_LT(firstMs, 0.5f * peak) << "faded in";
    EXPECT_LT(peak, 0.9f);
    EXPECT_GE(ShareAbove250Hz(d), 0.35) << "too much of it below what a phone speaker plays";
    const double loss = LossThroughAPhoneSpeaker(d);
    std::cout << "      " << e.path().filename().string() << ": " << loss << " dB lost through a phone speaker\n";
    EXPECT_LE(loss, 6.0) << "a phone speaker would leave too little of it";
  }
  EXPECT_GE(clips, 12);
}

TEST(MasterLimiter, KeepsASumUnderFullScaleAndLeavesAQuietMixAlone) {
  engine::Limiter limiter(44100);
  std::vector<float> loud(4410), quiet(4410);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const float t = static_cast<float>(i) / 44100.0f;
    loud[i] = 0.85f * std::sin(2 * 3.14159265f * 440 * t) + 0.6f * std::sin(2 * 3.14159265f * 1000 * t);
    quiet[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * t);
  }
  const std::vector<float> quietBefore = quiet;
  limiter.Process(loud.data(), loud.size(), 1);
  float peak = 0;
  for (float s : loud) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, engine::Limiter::kCeiling + 1e-6f);
  EXPECT_GT(peak, 0.8f) << "limited, not silenced";
  engine::Limiter fresh(44100);
  fresh.Process(quiet.data(), quiet.size(), 1);
  EXPECT_EQ(quiet, quietBefore);
}

class TutorialMix : public testing_support::EngineTest {
 protected:
  TutorialMix() : store(temp.Path()) {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
  }
  testing_support::SaveStore store;
};

TEST_F(TutorialMix, ATutorialPlayedThroughTheSoftwareMixNeverReachesFullScale) {
  engine.reset();
  engine = std::make_unique<engine::Engine>();
  engine->UseFixedFrameTime(1.0f / 60.0f);
  engine::Screen::Get().SetSize(540, 960);
  engine::SceneFiles::InstallSceneBuilder(*engine);
  engine::SceneFiles::LoadBuildList(*engine);
  engine::InputPlayback::Of(*engine).Play(
      engine::InputScript::Load(testing_support::SourceDir() / "content" / "input" / "Tutorial.input"));
  engine->LoadSceneNow(engine->BuildList().front());
  auto* mix = dynamic_cast<engine::NullAudioBackend*>(&engine->GetModule<engine::AudioSystem>().Backend());
  ASSERT_NE(mix, nullptr);
  mix->StartCapture();
  Frames(900);
  ASSERT_EQ(engine->ActiveScene()->Name(), "Level1") << "the tutorial was played to its end";
  EXPECT_GT(mix->HighestPeak(), 0.3f) << "the tutorial was heard";
  const auto& frames = mix->Captured();
  float peak[2] = {0, 0};
  int atFullScale = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    peak[i % 2] = std::max(peak[i % 2], std::abs(frames[i]));
    atFullScale += std::abs(frames[i]) >= 1.0f;
  }
  std::cout << "      the tutorial's mix: " << frames.size() / 2 << " frames, peak left " << peak[0] << ", right "
            << peak[1] << ", " << atFullScale << " samples at full scale\n";
  EXPECT_EQ(atFullScale, 0);
  EXPECT_GT(std::min(peak[0], peak[1]), 0.1f) << "both sides carry it";
  EXPECT_LT(mix->HighestPeak(), 1.0f);
  EXPECT_LE(mix->HighestPeak(), engine::Limiter::kCeiling + 1e-5f);
}

}  // namespace

namespace {

class PlacedSound : public level_test::LevelFixture {
 protected:
  PlacedSound() : LevelFixture("Level1") {}
};

TEST_F(PlacedSound, ABlastIsQuieterFarOffAndSoundsFromItsSide) {
  auto& audio = engine->GetModule<engine::AudioSystem>();
  auto& manager = One<AudioManager>();
  const engine::Transform& eye = engine::Camera::Main()->GetTransform();
  const auto clip = engine::Resources::Load<engine::AudioClip>("ExplosionSound");
  struct Case {
    float right, ahead;
    float volume;  // of the record, for a volume of 0.8
    int side;      // -1 left, 0 centre, 1 right
  };
  const Case cases[] = {{0, 10, 0.8f, 0}, {8, 8, 0.8f, 1}, {-20, 30, 0.8f * 20 / 36.06f, -1}, {0, 160, 0.2f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.right) + " right, " + std::to_string(c.ahead) + " ahead");
    audio.ClearPlayed();
    manager.PlayOneShotAt(clip, 0.8f, eye.Position() + eye.Right() * c.right + eye.Forward() * c.ahead);
    ASSERT_EQ(audio.Played().size(), 1u);
    const engine::PlayRecord& r = audio.Played().back();
    EXPECT_NEAR(r.volume * r.gain, c.volume, 0.01f);
    EXPECT_FLOAT_EQ(r.volume, 0.8f) << "the volume asked for is the voice's own; the distance is its gain";
    if (c.side == 0) EXPECT_NEAR(r.pan, 0.0f, 0.05f);
    else EXPECT_GT(r.pan * static_cast<float>(c.side), 0.3f);
  }
}

}  // namespace

namespace {

// Root-mean-square level of one side of an interleaved stereo capture, in dB of full scale.
double SideDb(const std::vector<float>& frames, int side) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = static_cast<std::size_t>(side); i < frames.size(); i += 2, ++n) sum += frames[i] * frames[i];
  return 10.0 * std::log10(sum / std::max<std::size_t>(n, 1) + 1e-20);
}

// A shell of the level bursting near the camera on its right, then far ahead: the game's own stereo
// mix hears the near one louder on the right, the far one centred and much quieter.
TEST_F(PlacedSound, TheStereoMixHearsABlastFromItsSideAndQuieterFarOff) {
  auto* mix = dynamic_cast<engine::NullAudioBackend*>(&engine->GetModule<engine::AudioSystem>().Backend());
  ASSERT_NE(mix, nullptr);
  const engine::Prefab shell = engine::Resources::LoadPrefabOrThrow("LevelShell");
  struct Heard {
    double left, right;
  };
  const auto burst = [&](float right, float ahead) {
    const engine::Transform& eye = engine::Camera::Main()->GetTransform();
    engine::CopyParams at;
    at.position = eye.Position() + eye.Right() * right + eye.Forward() * ahead;
    engine::SceneObject& copy = scene->Service<engine::Injector>().Copy(shell, at);
    Frames(30);  // the blast's sound starts clear of anything that played before
    mix->StartCapture();
    copy.GetComponent<Projectile>()->Activate();
    Frames(120);
    const Heard h{SideDb(mix->Captured(), 0), SideDb(mix->Captured(), 1)};
    std::cout << "      blast " << right << " m right, " << ahead << " m ahead: left " << h.left
              << " dBFS, right " << h.right << " dBFS (RMS over 2 s)\n";
    return h;
  };
  const Heard near = burst(10, 10), far = burst(0, 120);
  EXPECT_GT(near.right - near.left, 6.0) << "the near blast sounds from the right";
  EXPECT_NEAR(far.right, far.left, 1.0) << "the far one from ahead";
  EXPECT_LT(std::max(far.left, far.right), std::max(near.left, near.right) - 9.0) << "and much quieter";
}

}  // namespace

