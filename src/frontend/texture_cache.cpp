/*
 * Turns a sprite reference into an SDL texture through a map keyed by "bundle/name". The first
 * request for a key decodes the file and stores an entry whether or not that worked; later
 * requests only look it up. The textures belong to the cache until its destructor frees them.
 */
#include "frontend/texture_cache.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"

namespace fe {

std::filesystem::path BundleFolder(const std::string& bundle) {
  return eng::Paths::ContentDir() / "AssetBundle" / "Android" / bundle;
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextureCache::Entry* TextureCache::Get(const eng::SpriteRef& ref, const eng::Sprite* loaded) {
  const std::string key = ref.bundle + "/" + ref.name;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    std::filesystem::path file =
        loaded && !loaded->file.empty() ? loaded->file : BundleFolder(ref.bundle) / (ref.name + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      ++missing_;
      eng::Log::Warning("Sprite '" + key + "' is missing (" + file.string() + "): drawn as a panel");
    } else if (SDL_Surface* surface = IMG_Load(file.string().c_str())) {
      e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.width = surface->w;
      e.height = surface->h;
      SDL_FreeSurface(surface);
      if (!e.texture) {
        ++missing_;
        eng::Log::Warning("Sprite '" + key + "': no texture (" + SDL_GetError() + "): drawn as a panel");
      } else {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      }
    } else {
      ++missing_;
      eng::Log::Warning("Sprite '" + key + "': " + file.string() + " does not decode (" + IMG_GetError() +
                        "): drawn as a panel");
    }
    // Failures are stored too, with a null texture, so a missing file is counted and not looked
    // for again. Map entries keep their address, so pointers handed out stay valid as the cache
    // grows.
    it = entries_.emplace(key, e).first;
  }
  return it->second.texture ? &it->second : nullptr;
}

}  // namespace fe
