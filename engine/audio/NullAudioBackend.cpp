#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

bool NullAudioBackend::Start(VoiceId id, const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->FrameCount() == 0) return false;
  voices_[id] = Voice{clip, 0.0, volume, loop};
  return true;
}

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
  auto it = voices_.find(id);
  if (it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::SetPan(VoiceId id, float pan) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.785398163f;
  it->second.left = std::cos(angle);
  it->second.right = std::sin(angle);
}

void NullAudioBackend::SetPaused(bool paused) {
  for (auto& [id, v] : voices_) v.held = paused;
}

void NullAudioBackend::Update(float realSeconds) {
  carry_ += std::max(0.0f, realSeconds) * kOutputRate;
  const auto frames = static_cast<std::size_t>(carry_);
  carry_ -= static_cast<double>(frames);
  std::vector<float> mix(2 * frames, 0.0f);  // left, right
  std::vector<VoiceId> ended;
  for (auto& [id, v] : voices_) {
    if (v.held) continue;
    const double step = static_cast<double>(v.clip->SampleRate()) / kOutputRate;
    const double length = static_cast<double>(v.clip->FrameCount());
    for (std::size_t i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, length);
      }
      const float s = v.clip->MonoSample(static_cast<std::size_t>(v.position)) * v.volume * master_;
      mix[2 * i] += s * v.left;
      mix[2 * i + 1] += s * v.right;
      v.position += step;
    }
    if (!v.loop && v.position >= length) ended.push_back(id);
  }
  for (VoiceId id : ended) voices_.erase(id);
  limiter_.Process(mix.data(), frames, 2);
  if (capturing_) captured_.insert(captured_.end(), mix.begin(), mix.end());
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  lastPeak_ = peak;
  highestPeak_ = std::max(highestPeak_, peak);
}

}  // namespace engine
