// The practice grounds' part of the generated scenes: the ground component on each ground
// building, the station and platform components on its pieces, the coach templates, and the
// bikes' seat bones and ride clips. Walk targets come from the ground table of the game.
#pragma once
#include <array>
#include <string_view>

namespace scenes {

// The grounds that are built so far; the others' buildings stay plain until theirs arrive.
constexpr std::array<std::string_view, 5> kBuiltGrounds = {"SubjectOne", "SubjectFour", "Moto", "SubjectTwo",
                                                           "SubjectThree"};
constexpr bool IsBuiltGround(std::string_view ground) {
  for (std::string_view g : kBuiltGrounds)
    if (g == ground) return true;
  return false;
}

struct GroundPieceRow {
  std::string_view equipment;  // the piece's row name
  std::string_view component;
};
constexpr std::array<GroundPieceRow, 7> kGroundPieces = {{
    {"M1kemu1_pingtai", "SubjectOne_Platform"},
    {"M1kemu1_diannao", "SubjectOne_Computer"},
    {"M2kemu1_pingtai", "SubjectOne_Platform"},
    {"M2kemu1_diannao", "SubjectOne_Computer"},
    {"M1kemu4_pingtai", "SubjectFour_Platform"},
    {"M1kemu4_diannao", "SubjectFour_Computer"},
    {"M2kemu2_motuo", "Moto_Moto"},
}};

// Coach templates by name prefix, and the clips every coach template carries.

// The bike's seat bone under each level model and the clips of one ride.
constexpr std::string_view kBikePiece = "M2kemu2_motuo";
constexpr std::string_view kBikeBone1 = "motuocheguge001", kBikeBone3 = "motuocheguge003";
constexpr float kBikeSeatHeight = 0.55f;  // where the rider's feet end up above the bike's origin
struct RideClip {
  std::string_view name;
  double length;
};
constexpr std::array<RideClip, 3> kRideClips = {{{"motuoche1", 4.933}, {"motuoche2", 3.533}, {"motuoche3", 2.767}}};

}  // namespace scenes
