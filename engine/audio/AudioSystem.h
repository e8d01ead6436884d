#pragma once
// The engine's sound: the backend (SDL2_mixer in the window, the null mixer otherwise), the
// master listener volume, the voices of every audio source and a log of what was started.

#include "engine/audio/AudioBackend.h"
#include "engine/core/Module.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

// One started playback, as the log keeps it.
struct PlayRecord {
  std::string clip;
  std::string source;   // path of the source's scene object
  float volume = 1;     // the source's volume times the one-shot scale
  float master = 1;     // the master volume when it started
  bool oneShot = false;
  bool loop = false;
  std::uint64_t frame = 0;
  float pan = 0;  // -1 left … 1 right
  // A sound placed in the world: how much of its volume reaches the listener from where it was
  // (1 for sounds not placed). The voice plays at volume × gain.
  float gain = 1;
};

class AudioSystem final : public Module {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  static AudioSystem& Current();

  // Switches to SDL2_mixer (the dummy driver when there is no device); stays on the null
  // backend, with a warning in the log, when that fails. Returns whether the mixer is in use.
  bool UseMixer();
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }
  const char* BackendName() const { return backend_->Name(); }

  // The master listener volume in [0, 1]: 0 silences every source.
  float MasterVolume() const { return master_; }
  void SetMasterVolume(float volume);

  VoiceId Start(const AudioClipPtr& clip, float volume, bool loop, bool oneShot, const std::string& source,
                float pan = 0.0f, float gain = 1.0f);
  void Stop(VoiceId id);
  bool IsPlaying(VoiceId id) const;
  void SetVoiceVolume(VoiceId id, float volume);
  // Holds every voice playing now (a paused game) or lets them go on.
  void SetPaused(bool paused) { backend_->SetPaused(paused); }

  const std::vector<PlayRecord>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  void OnFrame() override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  float master_ = 1;
  VoiceId next_ = 1;
  std::vector<PlayRecord> played_;
};

}  // namespace engine
