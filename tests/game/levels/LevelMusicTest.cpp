// Each look's music: a level of that look loops its look's own clip under the effects while the
// sound switch is on, none while it is off, and a new scene stops the loop of the one before.

#include "LevelFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "game/levels/LevelMusic.h"
#include "persistence/GameSaver.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The first committed level of each look (a source naming none is summer).
std::map<std::string, std::string> FirstLevelOfEachLook() {
  std::map<std::string, std::string> out;
  std::vector<std::filesystem::path> sources;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::SourceDir() / "content" / "levels"))
    if (e.path().extension() == ".json") sources.push_back(e.path());
  std::sort(sources.begin(), sources.end());
  for (const auto& p : sources) {
    std::ifstream in(p);
    const nlohmann::json doc = nlohmann::json::parse(in);
    out.emplace(doc.value("look", std::string("summer")), p.stem().string());
  }
  return out;
}

// The loops started since the log was last cleared.
std::vector<engine::PlayRecord> Loops(engine::AudioSystem& audio) {
  std::vector<engine::PlayRecord> out;
  for (const auto& r : audio.Played())
    if (r.loop) out.push_back(r);
  return out;
}

class LevelMusicTest : public level_test::LevelFixture {};

TEST_F(LevelMusicTest, EachLooksLevelLoopsItsOwnClipUnderTheEffects) {
  ASSERT_TRUE(LevelMusic::kCarried);
  const std::map<std::string, std::string> clips = {{"summer", "SummerMusic"}, {"desert", "DesertMusic"}, {"winter", "WinterMusic"}};
  const auto levels = FirstLevelOfEachLook();
  ASSERT_EQ(levels.size(), 3u);
  for (const auto& [look, level] : levels) {
    SCOPED_TRACE(level + " (" + look + ")");
    Open(level, 540, 960);
    const auto loops = Loops(engine->GetModule<engine::AudioSystem>());
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].clip, clips.at(look));
    EXPECT_GT(loops[0].volume, 0.05f);
    EXPECT_LT(loops[0].volume, 0.5f) << "under the effects";
  }
  // Into a level of another look in the same run: its loop replaces the one before.
  Open(levels.at("summer"), 540, 960);
  auto& mix = dynamic_cast<engine::NullAudioBackend&>(engine->GetModule<engine::AudioSystem>().Backend());
  const std::size_t playing = mix.VoiceCount();
  engine->LoadSceneNow(levels.at("winter"));
  Frames(3);
  EXPECT_EQ(Loops(engine->GetModule<engine::AudioSystem>()).back().clip, "WinterMusic");
  EXPECT_EQ(mix.VoiceCount(), playing) << "the summer loop stopped with its scene";
}

// A loop plays round from its last sample to its first: both in silence, so the join is no click.
TEST(MusicLoops, EndWhereTheyBeginInSilence) {
  for (const char* name : {"music_summer", "music_desert", "music_winter"}) {
    SCOPED_TRACE(name);
    const engine::WavData d =
        engine::WavFile::Read((testing_support::SourceDir() / "content" / "sounds" / (std::string(name) + ".wav")).string());
    ASSERT_GT(d.samples.size(), static_cast<std::size_t>(d.sampleRate) * 3) << "a few seconds of music";
    float peak = 0, tail = 0;
    for (std::size_t i = 0; i < d.samples.size(); ++i) {
      peak = std::max(peak, std::abs(d.samples[i]));
      if (i + static_cast<std::size_t>(d.sampleRate / 100) > d.samples.size()) tail = std::max(tail, std::abs(d.samples[i]));
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(tail, 0.05f * peak) << "its last 10 ms have died away";
    EXPECT_LT(std::abs(d.samples.back() - d.samples.front()), 1e-3f);
  }
}

TEST_F(LevelMusicTest, TheSoundSwitchOffPlaysNoneAndTurningItOnStartsTheLoop) {
  GameSaver::Save().Settings.SoundsOn = false;
  Open("Level1", 540, 960);
  auto& audio = engine->GetModule<engine::AudioSystem>();
  EXPECT_TRUE(Loops(audio).empty());
  engine::AudioSource* music = scene->Find("Audio/Music")->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->IsPlaying());
  GameSaver::Save().Settings.SoundsOn = true;
  Frames(2);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(Loops(audio).size(), 1u);
  GameSaver::Save().Settings.SoundsOn = false;
  Frames(2);
  EXPECT_FALSE(music->IsPlaying());
}

}  // namespace
