#include "engine/core/Log.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/LocalDevice.h"
#include "engine/device/RecordingDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(Device, HapticKindsKeepTheirOrder) {
  const char* names[] = {"selection",     "success",      "warning",      "failure",     "light_impact",
                         "medium_impact", "heavy_impact", "rigid_impact", "soft_impact", "none"};
  RecordingDevice& rec = DeviceServices::UseRecording();
  for (int i = 0; i < kHapticKindCount; ++i) {
    EXPECT_EQ(HapticKindName(static_cast<HapticKind>(i)), names[i]);
    DeviceServices::GetHaptics().Pulse(static_cast<HapticKind>(i));
  }
  ASSERT_EQ(rec.Pulses().size(), 10u);
  EXPECT_EQ(rec.Pulses()[4], HapticKind::LightImpact);
  EXPECT_EQ(rec.Pulses()[5], HapticKind::MediumImpact);
  EXPECT_EQ(static_cast<int>(HapticKind::None), 9);
}

TEST(Device, RecorderKeepsOneOrderAcrossServices) {
  RecordingDevice& rec = DeviceServices::UseRecording();
  EXPECT_FALSE(DeviceServices::Analytics().IsInitialized());
  DeviceServices::Analytics().Initialize();
  DeviceServices::Social().Initialize();
  DeviceServices::Publisher().LevelStarted("7");
  DeviceServices::Analytics().Progression(ProgressionStatus::Start, "7");
  DeviceServices::Analytics().Design("LevelStarted", 7.0);
  EXPECT_TRUE(DeviceServices::Analytics().IsInitialized());
  EXPECT_TRUE(DeviceServices::Social().IsInitialized());
  const auto& e = rec.Events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].service + "/" + e[0].event, "analytics/initialize");
  EXPECT_EQ(e[1].service + "/" + e[1].event, "social/initialize");
  EXPECT_EQ(e[2].service + "/" + e[2].event + "/" + e[2].id, "publisher/level_started/7");
  EXPECT_EQ(e[3].status + "/" + e[3].id, "start/7");
  EXPECT_EQ(e[4].id, "LevelStarted");
  ASSERT_TRUE(e[4].value);
  EXPECT_DOUBLE_EQ(*e[4].value, 7.0);
  EXPECT_EQ(rec.Events("analytics").size(), 3u);
}

TEST(Device, LocalBackendWritesOneLinePerEventInOrder) {
  testing_support::TempDir dir;
  const auto data = dir.Path() / "data";  // made on first write
  LogCapture log;
  {
    LocalDevice& local = DeviceServices::UseLocal(data);
    DeviceServices::Publisher().LevelStarted("3");
    DeviceServices::Analytics().Progression(ProgressionStatus::Start, "3");
    DeviceServices::Analytics().Design("LevelStarted", 3.0);
    DeviceServices::GetHaptics().Pulse(HapticKind::MediumImpact);
    DeviceServices::Analytics().Progression(ProgressionStatus::Complete, "3");
    DeviceServices::Publisher().LevelCompleted();
    DeviceServices::Analytics().Design("Shop", std::nullopt, {{"item", std::string("cannon")}, {"price", 40LL}, {"sale", true}});
    EXPECT_EQ(local.AnalyticsFile(), data / "analytics.jsonl");
  }
  // A later run appends.
  DeviceServices::UseLocal(data);
  DeviceServices::Analytics().Progression(ProgressionStatus::Fail, "4");

  const auto lines = ReadLines(data / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0]["service"], "publisher");
  EXPECT_EQ(lines[0]["event"], "level_started");
  EXPECT_EQ(lines[0]["id"], "3");
  EXPECT_EQ(lines[1]["event"], "progression");
  EXPECT_EQ(lines[1]["status"], "start");
  EXPECT_EQ(lines[2]["name"], "LevelStarted");
  EXPECT_DOUBLE_EQ(lines[2]["value"].get<double>(), 3.0);
  EXPECT_EQ(lines[3]["status"], "complete");
  EXPECT_EQ(lines[4]["event"], "level_completed");
  EXPECT_FALSE(lines[5].contains("value"));
  EXPECT_EQ(lines[5]["fields"]["item"], "cannon");
  EXPECT_EQ(lines[5]["fields"]["price"], 40);
  EXPECT_EQ(lines[5]["fields"]["sale"], true);
  EXPECT_EQ(lines[6]["status"], "fail");
  EXPECT_EQ(lines[6]["id"], "4");
  for (const auto& l : lines) EXPECT_TRUE(l.contains("time"));

  // Haptic pulses are logged only: no file grows with them.
  EXPECT_FALSE(std::filesystem::exists(data / "haptics.jsonl"));
  const auto debug = log.Messages(LogLevel::Debug);
  ASSERT_EQ(debug.size(), 8u);
  EXPECT_NE(debug[3].find("haptics: "), std::string::npos) << debug[3];
  EXPECT_NE(debug[3].find("\"medium_impact\""), std::string::npos) << debug[3];
  DeviceServices::UseRecording();
}

TEST(Device, TheAnalyticsFileIsBoundedAndALineCutShortIsNotContinued) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "analytics.jsonl", older = dir.Path() / "analytics.1.jsonl";
  // A run cut short in the middle of a line.
  std::ofstream(file, std::ios::binary) << "{\"service\":\"analytics\",\"event\":\"whole\"}\n{\"service\":\"anal";
  DeviceServices::UseLocal(dir.Path());
  DeviceServices::Analytics().Design("After");
  DeviceServices::Analytics().Design("Again");
  auto lines = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  auto now = lines(file);
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[1], "{\"service\":\"anal") << "the cut line stays as it was, alone";
  EXPECT_TRUE(nlohmann::json::accept(now[2])) << now[2];
  EXPECT_NE(now[2].find("After"), std::string::npos);

  // A long play: the file never grows past its bound (1 MiB); the one before is kept beside it.
  for (int i = 0; i < 20000; ++i) DeviceServices::Analytics().Design("Shot", static_cast<double>(i));
  constexpr std::uintmax_t kBound = 1u << 20;
  EXPECT_LE(std::filesystem::file_size(file), kBound);
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(older), kBound);
  now = lines(file);
  ASSERT_FALSE(now.empty());
  for (const auto& l : now) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
  EXPECT_NE(now.back().find("19999"), std::string::npos) << now.back();
  DeviceServices::UseRecording();
}

TEST(Device, UnwritableDirectoryIsReportedOnceAndDoesNotStopTheGame) {
  testing_support::TempDir dir;
  const auto blocker = dir.Path() / "not-a-dir";
  std::ofstream(blocker) << "x";
  LogCapture log;
  DeviceServices::UseLocal(blocker);
  EXPECT_NO_THROW(DeviceServices::Analytics().Design("A"));
  EXPECT_NO_THROW(DeviceServices::GetHaptics().Pulse(HapticKind::Success));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("not-a-dir"), std::string::npos);
  DeviceServices::UseRecording();
}

}  // namespace
