// The primitive a model renderer stands for, since the game has no meshes: a box, a cylinder, a
// figure for people or a flat ground quad. Every shape stands on its object's origin (bottom
// centre; a quad lies flat at y = 0, centred) and follows the object's world pose and scale.
#pragma once
#include <optional>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace eng {

enum class ShapeKind { None, Box, Cylinder, Figure, GroundQuad };

// Bands round the sides of a box or cylinder, so level models of one piece tell apart at a
// glance. Band i (from 0) is centred at at * height - i * 2 * thickness.
struct Trim {
  Color color = Color::White();
  float thickness = 0.1f;  // world units before scale
  float at = 0.9f;         // centre of the first band, as a fraction of the height
  int bands = 1;
  bool operator==(const Trim&) const = default;
};

struct ModelShape {
  ShapeKind kind = ShapeKind::None;  // None: nothing is drawn (a stand-in without a model)
  Color color = Color::White();      // the body of every shape
  Vec3 size{1, 1, 1};                // Box: width x, height y, depth z; GroundQuad: x and z (y unused)
  float radius = 0.5f;               // Cylinder
  float height = 1;                  // Cylinder; Figure (head included)
  std::optional<Color> roofColor;    // Box: the top face; none: the body colour
  Color headColor{0.96f, 0.8f, 0.65f, 1};  // Figure; the body is color
  std::optional<Trim> trim;          // Box and Cylinder

  // How tall the shape stands before scale (0 for a quad, nothing for None).
  float Height() const;
  bool operator==(const ModelShape&) const = default;
};

// Template fields: "shape" ("None", "Box", "Cylinder", "Figure", "GroundQuad"), "color", "size"
// ([x, y, z] for a box, [x, z] for a quad), "radius", "height", "roofColor", "headColor", and
// "trimColor" (which adds the trim) with "trimThickness", "trimAt", "trimBands". Throws FieldError.
void ReadModelShape(const Json& j, ModelShape& shape);

}  // namespace eng
