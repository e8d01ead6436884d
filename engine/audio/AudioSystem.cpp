#include "engine/audio/AudioSystem.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

// The log of started sounds is for checks and the debug view; it keeps the latest ones.
static constexpr std::size_t kPlayedKept = 1024;

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() { return Engine::Current().GetModule<AudioSystem>(); }

bool AudioSystem::UseMixer() {
  auto mixer = MixerAudioBackend::Open();
  if (!mixer) return false;
  UseBackend(std::move(mixer));
  return true;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  // Ignoring null keeps backend_ always set, which the other methods rely on when they use it
  // unchecked.
  if (!backend) return;
  backend_ = std::move(backend);
  backend_->SetMasterVolume(master_);
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->SetMasterVolume(master_);
}

VoiceId AudioSystem::Start(const AudioClipPtr& clip, float volume, bool loop, bool oneShot, const std::string& source,
                           float pan, float gain) {
  if (!clip) return 0;
  const VoiceId id = next_++;
  gain = std::clamp(gain, 0.0f, 1.0f);
  if (!backend_->Start(id, clip, std::max(0.0f, volume) * gain, loop)) return 0;
  backend_->SetPan(id, pan);  // a channel used before starts from the centre again
  if (played_.size() >= kPlayedKept) played_.erase(played_.begin(), played_.begin() + kPlayedKept / 2);
  played_.push_back(PlayRecord{clip->Name(), source, volume, master_, oneShot, loop, engine_.GetTime().frameCount, pan, gain});
  return id;
}

void AudioSystem::Stop(VoiceId id) {
  if (id) backend_->Stop(id);
}

bool AudioSystem::IsPlaying(VoiceId id) const { return id && backend_->IsPlaying(id); }

void AudioSystem::SetVoiceVolume(VoiceId id, float volume) {
  if (id) backend_->SetVolume(id, std::max(0.0f, volume));
}

// Unscaled time keeps the backend's clock independent of the game's time scale.
void AudioSystem::OnFrame() { backend_->Update(engine_.GetTime().unscaledDeltaTime); }

}  // namespace engine
