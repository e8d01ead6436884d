#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, WavData data) : name_(std::move(name)), data_(std::move(data)) {
  if (data_.channels < 1) data_.channels = 1;
  if (data_.sampleRate < 1) data_.sampleRate = 44100;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  return std::make_shared<AudioClip>(file.stem().string(), WavFile::Read(file.string()));
}

float AudioClip::MonoSample(std::size_t frame) const {
  const std::size_t c = static_cast<std::size_t>(data_.channels);
  const std::size_t at = frame * c;
  if (at + c > data_.samples.size()) return 0.0f;
  float sum = 0;
  for (std::size_t i = 0; i < c; ++i) sum += data_.samples[at + i];
  return sum / static_cast<float>(c);
}

}  // namespace engine
