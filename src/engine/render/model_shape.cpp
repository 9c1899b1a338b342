/*
 * Reads a primitive shape from JSON over its present values and tells its height. Which size
 * fields count depends on the kind.
 */
#include "engine/render/model_shape.hpp"

#include "engine/core/field_readers.hpp"

namespace eng {

// A box takes its height from size.y, a cylinder or figure from height; ground quads and empty
// shapes are flat.
float ModelShape::Height() const {
  switch (kind) {
    case ShapeKind::Box: return size.y;
    case ShapeKind::Cylinder:
    case ShapeKind::Figure: return height;
    case ShapeKind::GroundQuad:
    case ShapeKind::None: break;
  }
  return 0;
}

void ReadModelShape(const Json& j, ModelShape& shape) {
  // The kind comes first because it decides how "size" is read below.
  shape.kind = ReadEnum(j, "shape", shape.kind,
                        {{"None", ShapeKind::None},
                         {"Box", ShapeKind::Box},
                         {"Cylinder", ShapeKind::Cylinder},
                         {"Figure", ShapeKind::Figure},
                         {"GroundQuad", ShapeKind::GroundQuad}});
  shape.color = ReadColor(j, "color", shape.color);
  if (shape.kind == ShapeKind::GroundQuad && j.contains("size")) {
    const Vec2 s = ReadVec2(j, "size", {shape.size.x, shape.size.z});
    // A ground quad gives two numbers, width and depth: [10, 4] becomes x 10, y 0, z 4. Without
    // "size" the other branch keeps the present size.
    shape.size = {s.x, 0, s.y};
  } else {
    shape.size = ReadVec3(j, "size", shape.size);
  }
  if (shape.size.x < 0 || shape.size.y < 0 || shape.size.z < 0) throw FieldError("size", "must not be negative");
  shape.radius = ReadNonNegativeFloat(j, "radius", shape.radius);
  shape.height = ReadNonNegativeFloat(j, "height", shape.height);
  if (j.contains("roofColor")) shape.roofColor = ReadColor(j, "roofColor", Color::White());
  shape.headColor = ReadColor(j, "headColor", shape.headColor);
  if (j.contains("trimColor")) {
    // Continues from an existing trim, so absent trim fields keep their values. The copy is stored
    // only after its checks pass, so an error leaves the old trim whole.
    Trim trim = shape.trim.value_or(Trim{});
    trim.color = ReadColor(j, "trimColor", trim.color);
    trim.thickness = ReadNonNegativeFloat(j, "trimThickness", trim.thickness);
    trim.at = ReadFloat(j, "trimAt", trim.at);
    if (trim.at < 0 || trim.at > 1) throw FieldError("trimAt", "expected a fraction of the height, 0..1");
    trim.bands = ReadInt(j, "trimBands", trim.bands);
    if (trim.bands < 1) throw FieldError("trimBands", "expected 1 or more bands");
    shape.trim = trim;
  } else {
    for (const char* f : {"trimThickness", "trimAt", "trimBands"})
      if (j.contains(f)) throw FieldError(f, "needs \"trimColor\" too");
  }
}

}  // namespace eng
