// The pictures of sprites as textures, loaded from the package's PNGs on first use and kept.
// A sprite that is not there or does not decode is logged once and drawn by the caller as a
// panel instead.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/assets.hpp"
#include "engine/ui/image.hpp"
#include "frontend/sdl.hpp"

namespace fe {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // The texture of a sprite: the loaded sprite's file when the caller has one, else
  // <content>/AssetBundle/Android/<bundle>/<name>.png. Null when missing (logged once).
  const Entry* Get(const eng::SpriteRef& ref, const eng::Sprite* loaded = nullptr);
  // Sprites that could not be drawn so far.
  int MissingCount() const { return missing_; }

 private:
  SDL_Renderer* renderer_;
  std::map<std::string, Entry> entries_;  // by "bundle/name"; a null texture is a known miss
  int missing_ = 0;
};

// The folder a bundle's files are in.
std::filesystem::path BundleFolder(const std::string& bundle);

}  // namespace fe
