#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/Limiter.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
// Clamping comes first, so 1.5 gives the full 128; 0.3 gives 38.4, rounded to 38.
int ToMixer(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Voices are mixed 6 dB down, so that their sum stays clear of the 16-bit clamp; the master
// limiter then brings the mix back up with a ceiling under full scale.
constexpr float kHeadroom = 0.5f;

Limiter& MasterLimiter() {
  static Limiter limiter(44100);
  return limiter;
}

void LimitMix(void*, Uint8* stream, int bytes) {
  auto* samples = reinterpret_cast<Sint16*>(stream);
  const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(Sint16);
  static std::vector<float> mix;
  mix.resize(count);
  for (std::size_t i = 0; i < count; ++i) mix[i] = static_cast<float>(samples[i]) / 32768.0f / kHeadroom;
  MasterLimiter().Process(mix.data(), count / 2, 2);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = static_cast<Sint16>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
}

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  // Undo the init, so that a second attempt starts the subsystem afresh and picks up a changed
  // driver hint.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
  bool open = OpenDevice();
  if (!open) {
    // No sound card: SDL's dummy driver plays in real time into nothing.
    Log::Info(fmt::format("No audio device ({}); using the dummy audio driver", SDL_GetError()));
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    open = OpenDevice();
  }
  if (!open) {
    Log::Warning(fmt::format("Cannot open audio: {}", Mix_GetError()));
    return nullptr;
  }
  auto b = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
  b->channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), 0);
  Mix_MasterVolume(MIX_MAX_VOLUME);
  Mix_SetPostMix(LimitMix, nullptr);
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* MixerAudioBackend::DriverName() const {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "none";
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipPtr& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) return it->second.chunk;
  const auto wav = WavFile::Encode(clip->Data());
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  // The load converts the bytes into the chunk's own buffer and, through the 1, closes rw, so wav
  // may go at return.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Warning(fmt::format("Cannot play sound {}: {}", clip->Name(), Mix_GetError()));
    return nullptr;
  }
  // The map's key is a bare address; holding the clip here keeps that address from being reused by
  // another clip.
  chunks_[clip.get()] = Cached{clip, chunk};
  return chunk;
}

int MixerAudioBackend::ChannelOf(VoiceId id) const {
  for (std::size_t c = 0; c < channelVoice_.size(); ++c)
    if (channelVoice_[c] == id) return static_cast<int>(c);
  return -1;
}

bool MixerAudioBackend::Start(VoiceId id, const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->FrameCount() == 0) return false;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return false;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {  // every channel busy: add more
    const int more = static_cast<int>(channelVoice_.size()) * 2;
    channelVoice_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)), 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return false;
  }
  Mix_Volume(channel, ToMixer(volume * kHeadroom));
  if (static_cast<std::size_t>(channel) >= channelVoice_.size()) channelVoice_.resize(static_cast<std::size_t>(channel) + 1, 0);
  channelVoice_[static_cast<std::size_t>(channel)] = id;
  return true;
}

void MixerAudioBackend::Stop(VoiceId id) {
  const int c = ChannelOf(id);
  if (c < 0) return;
  Mix_HaltChannel(c);
  channelVoice_[static_cast<std::size_t>(c)] = 0;
}

bool MixerAudioBackend::IsPlaying(VoiceId id) const {
  const int c = ChannelOf(id);
  return c >= 0 && Mix_Playing(c) != 0;
}

void MixerAudioBackend::SetVolume(VoiceId id, float volume) {
  const int c = ChannelOf(id);
  if (c >= 0) Mix_Volume(c, ToMixer(volume * kHeadroom));
}

void MixerAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(ToMixer(volume)); }

void MixerAudioBackend::SetPan(VoiceId id, float pan) {
  const int c = ChannelOf(id);
  if (c < 0) return;
  // Equal power: the centre at 0.71 on each side, a side at full on its own.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.785398163f;
  Mix_SetPanning(c, static_cast<Uint8>(std::lround(255.0f * std::cos(angle))),
                 static_cast<Uint8>(std::lround(255.0f * std::sin(angle))));
}

void MixerAudioBackend::SetPaused(bool paused) {
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

int MixerAudioBackend::MixerMasterVolume() const { return Mix_MasterVolume(-1); }

void MixerAudioBackend::Update(float) {
  for (std::size_t c = 0; c < channelVoice_.size(); ++c)
    if (channelVoice_[c] != 0 && !Mix_Playing(static_cast<int>(c))) channelVoice_[c] = 0;
}

}  // namespace engine
