// The game's font: a family found through fontconfig ("Noto Sans CJK SC" by default, which has
// the Chinese glyphs and the Latin ones), opened once per pixel size and style. When the family
// is not installed the library says so once and every text is left undrawn.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "frontend/sdl.hpp"

namespace fe {

inline constexpr const char* kDefaultFontFamily = "Noto Sans CJK SC";

struct FontFace {
  std::filesystem::path file;
  int index = 0;  // the face inside a collection
  std::string family;
};

// The installed face of a family; none when fontconfig finds no face of that family.
bool FindFontFace(const std::string& family, FontFace& face);

class FontLibrary {
 public:
  explicit FontLibrary(const std::string& family = kDefaultFontFamily);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool Available() const { return available_; }
  // The font at a pixel size with TTF_STYLE_* flags; null when there is no font.
  TTF_Font* At(int pixels, int style = TTF_STYLE_NORMAL);

 private:
  FontFace face_;
  bool available_ = false;
  bool ttfStarted_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace fe
