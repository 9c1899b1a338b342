// A picture: a sprite named by its asset bundle and name, tinted by a colour. In filled mode
// only a part is shown, from 0 (nothing) to 1 (all), for progress bars and radial timers.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/assets.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

struct SpriteRef {
  std::string bundle;
  std::string name;
  bool Empty() const { return name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  void ReadFields(const Json& j);

  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts: for horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
  // radial fills count corners or edges from the bottom (0) clockwise.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const SpriteRef& sprite() const { return sprite_; }
  // The loaded sprite, when the caller has it, gives the native size.
  void SetSprite(SpriteRef ref, std::shared_ptr<const Sprite> loaded = nullptr);
  const std::shared_ptr<const Sprite>& LoadedSprite() const { return loaded_; }
  // Sizes the rectangle to the sprite's pixels; nothing when the size is not known.
  void SetNativeSize();

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

 private:
  SpriteRef sprite_;
  std::shared_ptr<const Sprite> loaded_;
  float fillAmount_ = 1;
};

// {"bundle": "ui", "name": "btn_ok"} or the short form "ui/btn_ok".
SpriteRef ReadSpriteRef(const Json& j, const std::string& field);

}  // namespace eng
