#pragma once
// A sound: float samples, interleaved, with their rate and channel count. As a configuration
// asset (content/assets/NAME.json, type "AudioClip") it names a WAV file under content/:
//
//   {"type": "AudioClip", "fields": {"file": "sounds/shot.wav"}}
//
// and reads it on first use. A file that does not decode is reported once in the log and the
// clip stays silent; Preload() reports it as an engine::Error instead.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/audio/WavFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip : public Asset {
  SALVO_REFLECT(AudioClip);

 public:
  AudioClip() = default;
  AudioClip(std::string name, WavData data);

  // Loads a WAV file now; the clip is named after the file without its extension.
  // Throws engine::Error naming the file.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

  // The WAV file, relative to the content folder (empty for a clip made in code).
  const std::string& File() const { return file_; }
  // Reads the file if it has not been read; throws engine::Error naming the asset and file.
  void Preload() const;

  int Channels() const { return Data().channels; }
  int SampleRate() const { return Data().sampleRate; }
  std::size_t FrameCount() const { return Data().samples.size() / static_cast<std::size_t>(Data().channels); }
  float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(SampleRate()); }
  const WavData& Data() const;
  // The mean of the channels at one frame.
  float MonoSample(std::size_t frame) const;

 private:
  std::string file_;
  mutable WavData data_;
  mutable bool loaded_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
