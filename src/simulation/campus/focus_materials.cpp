/*
 * Maps a part's object name to its pair of highlight materials by case-sensitive substring search.
 */
#include "simulation/campus/focus_materials.hpp"

namespace GF {

FocusMaterials FocusMaterialsFor(std::string_view name) {
  struct Row {
    std::string_view part;
    FocusMaterials materials;
  };
  // Row order decides when several parts match: "motuo_lunzi" gets the motuoche pair because that
  // row precedes "lunzi". Names without a match fall through to Normal and Fade.
  static constexpr Row kRows[] = {
      {"boli", {"Glass", "Fade"}},
      {"motuo", {"motuoche", "motuocheFade"}},
      {"lunzi", {"M3lunzi", "M3lunziFade"}},
      {"lvdai", {"M3lunzi", "M3lunziFade"}},
      {"zhanshipai-1-1", {"zhanshipai", "zhanshipaiFade"}},
  };
  for (const Row& r : kRows)
    if (name.find(r.part) != std::string_view::npos) return r.materials;
  return {"Normal", "Fade"};
}

bool IsShadowName(std::string_view name) {
  return name.find("shadow") != std::string_view::npos || name.find("yingzi") != std::string_view::npos;
}

}  // namespace GF
