#pragma once
// A sound in memory: float samples, interleaved, with its rate and channel count.

#include "engine/audio/WavFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, WavData data);

  // Loads a WAV file; the clip is named after the file without its extension.
  // Throws engine::Error naming the file.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

  const std::string& Name() const { return name_; }
  int Channels() const { return data_.channels; }
  int SampleRate() const { return data_.sampleRate; }
  std::size_t FrameCount() const { return data_.samples.size() / static_cast<std::size_t>(data_.channels); }
  float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(data_.sampleRate); }
  const WavData& Data() const { return data_; }
  // The mean of the channels at one frame.
  float MonoSample(std::size_t frame) const;

 private:
  std::string name_;
  WavData data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
