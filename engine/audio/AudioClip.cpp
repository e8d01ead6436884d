/*
 * Holds a sound's samples in memory, either given ready made or decoded from a WAV file once. The
 * const readers share the mutable data_ and loaded_, so a plain query can trigger the file read.
 * Data logs a failed read and returns empty samples, where Preload throws.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine {

SALVO_ASSET(AudioClip) { t.Field("file", &AudioClip::file_).Required(); }

AudioClip::AudioClip(std::string name, WavData data) : data_(std::move(data)), loaded_(true) {
  SetName(std::move(name));
  // FrameCount divides by the channel count and Length by the rate, so neither may be zero.
  if (data_.channels < 1) data_.channels = 1;
  if (data_.sampleRate < 1) data_.sampleRate = 44100;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  return std::make_shared<AudioClip>(file.stem().string(), WavFile::Read(file.string()));
}

void AudioClip::Preload() const {
  if (loaded_) return;
  const auto path = Resources::ContentDir() / file_;
  try {
    data_ = WavFile::Read(path.string());
  } catch (const Error& e) {
    // Marking the failed clip as loaded stops further attempts: later Preload calls return without
    // throwing.
    loaded_ = true;
    data_ = WavData{};
    throw Error(fmt::format("sound '{}': {}", Name(), e.what()));
  }
  loaded_ = true;
}

const WavData& AudioClip::Data() const {
  if (!loaded_) {
    try {
      Preload();
    } catch (const Error& e) {
      Log::Error(e.what());
    }
  }
  return data_;
}

float AudioClip::MonoSample(std::size_t frame) const {
  const WavData& d = Data();
  const std::size_t c = static_cast<std::size_t>(d.channels);
  const std::size_t at = frame * c;
  // With 6 stereo samples, frame 2 starts at 4 and fits; frame 3 would end at 8, so it yields
  // silence.
  if (at + c > d.samples.size()) return 0.0f;
  float sum = 0;
  for (std::size_t i = 0; i < c; ++i) sum += d.samples[at + i];
  return sum / static_cast<float>(c);
}

}  // namespace engine
