// What the asset layer needs to know about image and sound files without decoding them:
// a PNG's pixel size (IHDR), a WAV's length (fmt and data chunks), an Ogg Vorbis file's
// length (the last granule position over the sample rate).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct SoundInfo {
  double lengthSeconds = 0;
  int sampleRate = 0;
  int channels = 0;
};

// Each returns none and fills error (naming the file) when the file is not of that format.
std::optional<PixelSize> ReadPngSize(const std::filesystem::path& file, std::string& error);
std::optional<SoundInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error);
std::optional<SoundInfo> ReadOggVorbisInfo(const std::filesystem::path& file, std::string& error);

}  // namespace eng
