/*
 * Reads picture sizes and sound lengths from file headers without decoding the content. Each
 * reader checks the file's signature, takes its numbers from byte offsets through the Le and Be
 * helpers, and returns either a result or nothing with the reason in error. WAV length comes from
 * walking the chunks, Ogg length from the last usable page near the end of the file. On success
 * error is left untouched, so callers should test the returned optional.
 */
#include "engine/platform/media_info.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/platform/paths.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {
// The top byte is widened first: as a plain int, a value of 0x80 or more shifted by 24 would run
// into the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
int64_t Le64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

bool ReadAt(std::ifstream& in, std::streamoff offset, unsigned char* out, size_t n) {
  // An earlier short read leaves the stream in a failed state, in which seekg would do nothing.
  in.clear();
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return in.gcount() == static_cast<std::streamsize>(n);
}

void Fail(std::string& error, const fs::path& file, const std::string& why) {
  error = QuotedPath(file) + ": " + why;
}
}  // namespace

std::optional<PixelSize> ReadPngSize(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24];
  if (!in || !ReadAt(in, 0, head, sizeof head)) {
    Fail(error, file, "cannot read a PNG header");
    return std::nullopt;
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The first chunk must be IHDR with a length of 13; this is what makes the offsets of width and
  // height below valid.
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0 || Be32(head + 8) != 13) {
    Fail(error, file, "not a PNG file");
    return std::nullopt;
  }
  uint32_t w = Be32(head + 16), h = Be32(head + 20);
  // The upper limit keeps both values positive when they are cast to int.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
    Fail(error, file, "PNG header gives no usable size");
    return std::nullopt;
  }
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<SoundInfo> ReadWavInfo(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    Fail(error, file, "cannot open");
    return std::nullopt;
  }
  const std::streamoff fileSize = in.tellg();
  unsigned char riff[12];
  if (!ReadAt(in, 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    Fail(error, file, "not a WAV file");
    return std::nullopt;
  }
  SoundInfo info;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  std::streamoff at = 12;
  // Goes on while a whole 8-byte chunk head fits. The format chunk must come before the sound
  // data, because the length is worked out from its byte rate.
  while (at + 8 <= fileSize) {
    unsigned char chunk[8];
    if (!ReadAt(in, at, chunk, 8)) break;
    uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !ReadAt(in, at + 8, fmt, 16)) break;
      info.channels = Le16(fmt + 2);
      info.sampleRate = static_cast<int>(Le32(fmt + 4));
      byteRate = Le32(fmt + 8);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || byteRate == 0 || info.channels == 0) break;
      // Streamed files leave the size open; count what is really there.
      std::streamoff available = fileSize - (at + 8);
      // A size field of 0xffffffff with 1000 bytes left in the file counts as 1000.
      std::streamoff dataSize = std::min<std::streamoff>(size, std::max<std::streamoff>(available, 0));
      // For example, 352800 bytes at 176400 bytes a second last 2 seconds.
      info.lengthSeconds = static_cast<double>(dataSize) / byteRate;
      return info;
    }
    // Chunks are padded to an even length: one of 5 bytes moves the position on by 8 + 5 + 1 = 14.
    // The sum is made in the wider offset type, so a huge size ends the loop instead of wrapping
    // round.
    at += 8 + static_cast<std::streamoff>(size) + (size & 1);
  }
  Fail(error, file, haveFormat ? "WAV file has no sound data" : "WAV file has no usable format chunk");
  return std::nullopt;
}

std::optional<SoundInfo> ReadOggVorbisInfo(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    Fail(error, file, "cannot open");
    return std::nullopt;
  }
  const std::streamoff fileSize = in.tellg();
  // First page: its first packet is the Vorbis identification header.
  unsigned char head[27 + 255];
  if (fileSize < 27 || !ReadAt(in, 0, head, 27) || std::memcmp(head, "OggS", 4) != 0) {
    Fail(error, file, "not an Ogg file");
    return std::nullopt;
  }
  // Kept to recognise this stream's pages later, as an Ogg file can carry several streams.
  const uint32_t serial = Le32(head + 14);
  // The segment table has one byte per segment, so the first packet starts at 27 + segments.
  const int segments = head[26];
  if (!ReadAt(in, 27, head + 27, static_cast<size_t>(segments))) {
    Fail(error, file, "truncated Ogg page");
    return std::nullopt;
  }
  unsigned char ident[16];
  if (!ReadAt(in, 27 + segments, ident, sizeof ident) || std::memcmp(ident, "\x01vorbis", 7) != 0) {
    Fail(error, file, "Ogg file does not hold Vorbis sound");
    return std::nullopt;
  }
  SoundInfo info;
  info.channels = ident[11];
  info.sampleRate = static_cast<int>(Le32(ident + 12));
  // A rate above 0x7fffffff turns negative in the cast and is refused here with zero, which would
  // break the division below.
  if (info.channels == 0 || info.sampleRate <= 0) {
    Fail(error, file, "Vorbis header gives no usable sample rate");
    return std::nullopt;
  }
  // Last page of this stream with a granule position: the sample count at its end.
  constexpr std::streamoff kTail = 65536 + 27 + 255;
  // The largest Ogg page is 27 + 255 + 255 * 255 = 65307 bytes, so a tail of 65818 has room for a
  // whole one. Shorter files are read from the start.
  std::streamoff start = std::max<std::streamoff>(0, fileSize - kTail);
  std::vector<unsigned char> tail(static_cast<size_t>(fileSize - start));
  if (!ReadAt(in, start, tail.data(), tail.size())) {
    Fail(error, file, "cannot read the end of the Ogg file");
    return std::nullopt;
  }
  // Searches backwards from the last place where a 27-byte page head fits: with a tail of 100
  // bytes, i starts at 73 and ends at 0.
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    // The version byte and the serial number must match too, since "OggS" may turn up by chance in
    // sound data or belong to another stream.
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || Le32(p + 14) != serial) continue;
    int64_t granule = Le64(p + 6);
    if (granule < 0) continue;  // a page on which no packet ends
    // A position of 441000 at 44100 samples a second gives 10 seconds.
    info.lengthSeconds = static_cast<double>(granule) / info.sampleRate;
    return info;
  }
  Fail(error, file, "Ogg file has no page with a sample position");
  return std::nullopt;
}

}  // namespace eng
