// The asset kinds a bundle hands out besides templates, text and JSON. Both are descriptions
// of a file (for the renderer or the audio backend to open), shared and immutable once loaded.
#pragma once
#include <filesystem>
#include <string>

namespace eng {

struct Sprite {
  std::string name;
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::filesystem::path file;
};

struct AudioClip {
  std::string name;
  double length = 0;  // seconds
  int sampleRate = 0;
  int channels = 0;
  std::filesystem::path file;
};

}  // namespace eng
