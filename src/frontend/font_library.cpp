/*
 * Finds the file of an installed font family and keeps it open once per size and style. The
 * constructor starts SDL_ttf and looks the family up; At then opens fonts on demand and caches
 * them until the destructor closes them. If any of these steps fails, At returns null from then
 * on.
 */
#include "frontend/font_library.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "frontend/system_allocations.hpp"

namespace fe {

// Leaves face untouched unless it returns true.
bool FindFontFace(const std::string& family, FontFace& face) {
  SystemLibraryAllocations systemLibraries;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig requires both substitutions before a match; they apply the configured rules and
  // fill in what the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    FcChar8* matched = nullptr;
    int index = 0;
    // fontconfig always offers some font; only the asked family will do (the others lack the glyphs).
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        family == reinterpret_cast<const char*>(matched)) {
      // The result is not checked: without an index in the pattern, index stays 0, the first face.
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // These strings belong to the match and are copied before it is destroyed.
      face.file = reinterpret_cast<const char*>(file);
      face.index = index;
      face.family = reinterpret_cast<const char*>(matched);
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

FontLibrary::FontLibrary(const std::string& family) {
  if (TTF_Init() != 0) {
    eng::Log::Error(std::string("Text: SDL_ttf does not start (") + TTF_GetError() + "): texts are not drawn");
    return;
  }
  // Kept apart from available_, so that SDL_ttf is stopped again even when the family was not
  // found.
  ttfStarted_ = true;
  if (!FindFontFace(family, face_)) {
    eng::Log::Error("Text: the font '" + family + "' is not installed (fonts-noto-cjk): texts are not drawn");
    return;
  }
  available_ = true;
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();  // counted by SDL_ttf: one quit per start
}

TTF_Font* FontLibrary::At(int pixels, int style) {
  if (!available_) return nullptr;
  // Clamped before the key is made, so sizes 600 and 900 share the entry for 512.
  pixels = std::clamp(pixels, 1, 512);
  auto key = std::make_pair(pixels, style);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(face_.file.string().c_str(), pixels, face_.index);
  if (!font) {
    eng::Log::Error("Text: the font file " + face_.file.string() + " does not open (" + TTF_GetError() +
                    "): texts are not drawn");
    // One failure switches off every size, including those already open, so the error is logged
    // once and not for each text.
    available_ = false;
    return nullptr;
  }
  // The style is set on the font object itself, which is why it is part of the key. The library
  // keeps ownership, so callers must not close the result.
  TTF_SetFontStyle(font, style);
  fonts_.emplace(key, font);
  return font;
}

}  // namespace fe
