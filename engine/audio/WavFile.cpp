/*
 * Converts between WAV bytes and interleaved float samples. Decode walks the chunks to find the
 * format and the sample data, checks both, then scales each sample to [-1, 1]; Read feeds it a
 * whole file. Encode builds a 44-byte header followed by 16-bit samples, and Write stores the
 * result. Multi-byte values are read and written byte by byte in little-endian order, whatever the
 * order of the host.
 */
#include "engine/audio/WavFile.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

WavData WavFile::Decode(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  // Builds the exception and leaves the throw to the caller, so each check reads as one line.
  auto fail = [&](const std::string& why) { return Error(fmt::format("{}: not a usable WAV file: {}", what, why)); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw fail("no RIFF/WAVE header");
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::size_t size = U32(chunk + 4);
    const std::size_t body = pos + 8;
    // The loop condition guarantees eight header bytes, so this cannot wrap below zero.
    const std::size_t avail = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) throw fail("short fmt chunk");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      // The first two bytes of the sub-format id, 24 bytes into the chunk body, hold the real
      // format code.
      if (format == 0xFFFE && size >= 40 && avail >= 40) format = U16(chunk + 32);  // extensible: sub-format
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      // The size in the header may exceed what the file holds; a file that was cut short yields
      // the samples it has.
      dataSize = std::min(size, avail);
    }
    // Chunks are padded to an even length: a body of 5 bytes at offset 20 puts the next header at
    // 26.
    pos = body + size + (size & 1);
  }
  // Checked only after the walk, so the two chunks may come in either order and unknown ones are
  // skipped.
  if (!haveFormat) throw fail("no fmt chunk");
  if (!data) throw fail("no data chunk");
  if (channels < 1 || channels > 8) throw fail(fmt::format("{} channels", channels));
  if (rate < 1000 || rate > 384000) throw fail(fmt::format("sample rate {}", rate));
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) throw fail(fmt::format("format {} with {} bits (PCM 8/16/24/32 or float 32 expected)", format, bits));

  WavData out;
  out.channels = channels;
  out.sampleRate = rate;
  const std::size_t width = static_cast<std::size_t>(bits / 8);
  // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo are 5 samples, cut
  // to 2 frames, so 4 samples.
  const std::size_t count = dataSize / width / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  out.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = data + i * width;
    float v = 0;
    if (flt) {
      const std::uint32_t u = U32(s);
      std::memcpy(&v, &u, 4);
      // NaN would pass through the clamp below unchanged, since its comparisons are false.
      if (!std::isfinite(v)) v = 0;
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes 0.992.
      v = (static_cast<float>(s[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<float>(static_cast<std::int16_t>(U16(s))) / 32768.0f;
    } else if (bits == 24) {
      std::int32_t x = s[0] | s[1] << 8 | s[2] << 16;
      // Extends the sign of bit 23: 0xFFFFFF is 16777215, which becomes -1.
      if (x & 0x800000) x -= 0x1000000;
      v = static_cast<float>(x) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(s))) / 2147483648.0f;
    }
    out.samples[i] = std::clamp(v, -1.0f, 1.0f);
  }
  return out;
}

WavData WavFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(fmt::format("{}: cannot open the sound file", path));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes, path);
}

std::vector<std::uint8_t> WavFile::Encode(const WavData& d) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(d.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: 4 for the WAVE tag, 24 for the fmt chunk, 8 for the data
  // header, then the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(d.channels));
  Put32(out, static_cast<std::uint32_t>(d.sampleRate));
  // Bytes per second: 44100 Hz stereo gives 176400.
  Put32(out, static_cast<std::uint32_t>(d.sampleRate * d.channels * 2));
  Put16(out, static_cast<std::uint16_t>(d.channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float v : d.samples) {
    const float c = std::clamp(v, -1.0f, 1.0f);
    // Scaling by 32767 keeps +1 within 16 bits. Decode divides by 32768, so a full-scale sample
    // comes back as 0.99997.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

void WavFile::Write(const std::string& path, const WavData& data) {
  const auto bytes = Encode(data);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here, because the write then leaves the stream in its failed state.
  if (!out) throw Error(fmt::format("{}: cannot write the sound file", path));
}

}  // namespace engine
