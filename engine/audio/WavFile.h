#pragma once
// WAV files: reading PCM (8, 16, 24 or 32 bit integers, 32-bit floats; any channel count and
// rate) into float samples, and writing 16-bit PCM.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int channels = 1;
  int sampleRate = 44100;
  std::vector<float> samples;  // interleaved, in [-1, 1]
};

class WavFile {
 public:
  // Throws engine::Error naming `what` (the file) and the fault.
  static WavData Decode(const std::vector<std::uint8_t>& bytes, const std::string& what);
  static WavData Read(const std::string& path);
  // 16-bit PCM; samples beyond [-1, 1] are clipped.
  static std::vector<std::uint8_t> Encode(const WavData& data);
  // Throws engine::Error when the file cannot be written.
  static void Write(const std::string& path, const WavData& data);
};

}  // namespace engine
