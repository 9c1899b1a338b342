/*
 * Holds which sprite a picture shows and how it is filled. The name and the loaded sprite are
 * separate: reading fields sets only the name, while SetSprite takes both, and the native size
 * comes from the loaded one.
 */
#include "engine/ui/image.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

// A missing or null field gives an empty reference, not an error.
SpriteRef ReadSpriteRef(const Json& j, const std::string& field) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return {};
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    const size_t slash = s.find('/');
    // Needs exactly one slash with text on both sides: "ui/btn_ok" passes, while "btn_ok",
    // "/btn_ok", "ui/" and "a/b/c" throw.
    if (slash == std::string::npos || slash == 0 || slash + 1 == s.size() || s.find('/', slash + 1) != std::string::npos)
      throw FieldError(field, "expected \"bundle/name\"");
    return {s.substr(0, slash), s.substr(slash + 1)};
  }
  if (it->is_object()) return {ReadString(*it, "bundle", ""), ReadString(*it, "name", "")};
  throw FieldError(field, "expected {\"bundle\", \"name\"} or \"bundle/name\"");
}

void Image::ReadFields(const Json& j) {
  ReadGraphicFields(j);
  // Unlike the fields below, a missing sprite does not keep the current value but clears it.
  sprite_ = ReadSpriteRef(j, "sprite");
  imageType = ReadEnum(j, "imageType", imageType,
                       {{"Simple", ImageType::Simple},
                        {"Sliced", ImageType::Sliced},
                        {"Tiled", ImageType::Tiled},
                        {"Filled", ImageType::Filled}});
  fillMethod = ReadEnum(j, "fillMethod", fillMethod,
                        {{"Horizontal", FillMethod::Horizontal},
                         {"Vertical", FillMethod::Vertical},
                         {"Radial90", FillMethod::Radial90},
                         {"Radial180", FillMethod::Radial180},
                         {"Radial360", FillMethod::Radial360}});
  fillOrigin = ReadInt(j, "fillOrigin", fillOrigin);
  fillClockwise = ReadBool(j, "fillClockwise", fillClockwise);
  preserveAspect = ReadBool(j, "preserveAspect", preserveAspect);
  // Goes through the setter to be clamped, so 1.5 is stored as 1.
  SetFillAmount(ReadFloat(j, "fillAmount", fillAmount_));
}

// Both are replaced together, so a call without a loaded sprite drops the previous one and the
// native size is unknown again.
void Image::SetSprite(SpriteRef ref, std::shared_ptr<const Sprite> loaded) {
  sprite_ = std::move(ref);
  loaded_ = std::move(loaded);
}

void Image::SetNativeSize() {
  if (!loaded_ || loaded_->width <= 0 || loaded_->height <= 0) return;
  rectTransform().SetSize({static_cast<float>(loaded_->width), static_cast<float>(loaded_->height)});
}

}  // namespace eng
