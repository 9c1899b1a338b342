// The generator: map scenes from their sources, and the staff, effect and marker templates.
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/tables/dr_staff.hpp"
#include "engine/core/math.hpp"
#include "game/register_components.hpp"
#include "simulation/facilities/facility_rows.hpp"
#include "grounds/common/ground_table.hpp"
#include "ground_rules.hpp"
#include "scene_rules.hpp"
#include "scene_tools.hpp"

namespace scenes {

using eng::Json;
using eng::Vec3;

namespace {

// Rounds to three decimals, so a float widened to double prints as 0.1 and not 0.10000000149. A
// small negative such as -0.0004 rounds to -0.0, which compares equal to zero and is therefore
// replaced by plain 0.0; without that step the text could differ by a sign that means nothing.
double R3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}
Json V(double x, double y, double z) { return Json::array({R3(x), R3(y), R3(z)}); }
// Widens the floats to double and goes through R3, so vectors written with V share one rounding.
Json V(Vec3 v) { return V(v.x, v.y, v.z); }

// Carries a message about bad source data. It does not derive from std::exception, which is why
// GenerateScene needs a catch of its own for it.
struct GenError {
  std::string message;
};

// Starts an object with a position and nothing else in its transform; callers add rotation, scale
// or "active" to the result. Layer 0 is left out of the JSON, so a missing "layer" stands for 0.
Json Obj(const std::string& name, Vec3 pos, int layer = 0) {
  Json o = Json::object();
  o["name"] = name;
  if (layer) o["layer"] = layer;
  o["transform"] = Json{{"position", V(pos)}};
  return o;
}
// Creates the "components" array at the first use, so an object without components has no such
// key. Components keep the order in which they were added.
void AddComponent(Json& o, Json c) {
  if (!o.contains("components")) o["components"] = Json::array();
  o["components"].push_back(std::move(c));
}
// Children keep the order of the calls, and several trees are addressed by child index: level
// models put the body at 0 and the effect at 1, and BuildScene reaches the built half of a
// building as child 1. Adding a child earlier in such a tree shifts the others.
void AddChild(Json& o, Json c) {
  if (!o.contains("children")) o["children"] = Json::array();
  o["children"].push_back(std::move(c));
}

Json BoxRenderer(Vec3 size, const std::string& color, const std::string& material = "Normal") {
  return Json{{"type", "ModelRenderer"}, {"material", material}, {"shape", "Box"}, {"size", V(size)}, {"color", color}};
}
Json Part(const std::string& name, Vec3 pos, Json renderer, int layer) {
  Json o = Obj(name, pos, layer);
  AddComponent(o, std::move(renderer));
  return o;
}
// The center is relative to the object that carries the collider. Callers pass half the height as
// y, so that the box stands on the object's origin instead of being half sunk below it.
Json BoxCollider(Vec3 size, Vec3 center) {
  return Json{{"type", "BoxCollider"}, {"size", V(size)}, {"center", V(center)}};
}

// Reads both positions and ground sizes; the pair lands in x and z and y stays 0. Elements after
// the second are ignored here, which lets PiecePoses read a yaw from the third one itself.
Vec3 ReadXZ(const Json& a, const std::string& what) {
  if (!a.is_array() || a.size() < 2 || !a[0].is_number() || !a[1].is_number())
    throw GenError{what + ": expected [x, z]"};
  return {a[0].get<float>(), 0, a[1].get<float>()};
}
// A missing key and a value of the wrong type are treated alike: both give the default without an
// error. A number written as a string in the source is thus silently replaced.
float ReadNum(const Json& j, const std::string& key, float def) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : def;
}
std::string ReadStr(const Json& j, const std::string& key, const std::string& def) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// ---- level models ---------------------------------------------------------------------------

enum class S { Box, Cyl, Quad };
struct PartSpec {
  const char* name;
  S shape;
  Vec3 size;  // box: x y z; cylinder: radius, height, -; quad: x, -, z
  Vec3 at;
  const char* color;
};
// The order of the parts matters. The first one takes the level trim and roof colour in LevelModel
// and the dull colour in the broken car models; the rest keep their own colours.
struct KindSpec {
  const char* kind;
  std::vector<PartSpec> parts;  // parts[0] is the body
};

// The table is built at the first call and lives until the program ends, so the references that
// KindOf hands out stay valid. A new kind of equipment needs an entry here, or KindOf throws for
// its rows.
const std::vector<KindSpec>& Kinds() {
  static const std::vector<KindSpec> kinds = {
      {"zhuozi", {{"zhuomian", S::Box, {2.4f, 0.8f, 1}, {0, 0, 0}, "#b07a45"}, {"diannao_boli", S::Box, {0.6f, 0.45f, 0.08f}, {0.5f, 0.8f, 0.2f}, "#9fd3ff"}}},
      {"yizi", {{"zuoyi", S::Box, {0.6f, 0.45f, 0.6f}, {0, 0, 0}, "#3f6fb5"}, {"kaobei", S::Box, {0.6f, 0.6f, 0.1f}, {0, 0.45f, -0.25f}, "#35609e"}}},
      {"pingtai", {{"pingtai", S::Box, {3, 0.3f, 2}, {0, 0, 0}, "#9a9a9a"}, {"zhanshipai-1-1", S::Box, {2, 1.2f, 0.1f}, {0, 0.3f, 0.8f}, "#2f6f4f"}}},
      {"diannao", {{"zhuozi", S::Box, {1.2f, 0.75f, 0.8f}, {0, 0, 0}, "#c9b28c"}, {"pingmu_boli", S::Box, {0.7f, 0.5f, 0.06f}, {0, 0.75f, 0.15f}, "#8fd0ff"}}},
      {"daolu", {{"lumian", S::Quad, {4, 0, 14}, {0, 0, 0}, "#4a4d52"}, {"biaoxian", S::Quad, {0.2f, 0, 12}, {0, 0.01f, 0}, "#f2f2f2"}}},
      {"che", {{"cheshen", S::Box, {1.8f, 0.9f, 4}, {0, 0.3f, 0}, "#d94b3d"}, {"boli", S::Box, {1.6f, 0.55f, 1.8f}, {0, 1.2f, -0.2f}, "#a8dcff"}, {"chelun", S::Box, {2, 0.6f, 0.7f}, {0, 0, 1.3f}, "#222222"}, {"chelun2", S::Box, {2, 0.6f, 0.7f}, {0, 0, -1.3f}, "#222222"}}},
      {"ganzi", {{"ganzi", S::Cyl, {0.15f, 2, 0}, {0, 0, 0}, "#f0f0f0"}, {"jixiang", S::Box, {0.6f, 1.1f, 0.5f}, {0, 0, 0.5f}, "#e03c31"}}},
      {"guitai", {{"guitai", S::Box, {4, 1, 1}, {0, 0, 0}, "#d8d2c4"}, {"canpan", S::Box, {3.6f, 0.1f, 0.8f}, {0, 1, 0}, "#f6c85f"}}},
      {"zaotai", {{"zaotai", S::Box, {2, 0.9f, 1}, {0, 0, 0}, "#9ea7ad"}, {"guo", S::Cyl, {0.3f, 0.3f, 0}, {0.5f, 0.9f, 0}, "#333333"}}},
      {"canzhuo", {{"canzhuo", S::Box, {1.6f, 0.75f, 1.2f}, {0, 0, 0}, "#e6d3a3"}, {"dengzi", S::Cyl, {0.22f, 0.45f, 0}, {-0.8f, 0, 0.75f}, "#c0392b"}, {"dengzi2", S::Cyl, {0.22f, 0.45f, 0}, {0.8f, 0, -0.75f}, "#c0392b"}}},
      {"nanxiaobianchi", {{"xiaobianchi", S::Box, {0.6f, 1.2f, 0.4f}, {0, 0, 0}, "#f4f4f4"}, {"geban", S::Box, {0.08f, 1.4f, 0.6f}, {0.4f, 0, 0}, "#4a90c2"}}},
      {"nandunkeng", {{"dunkeng", S::Box, {0.5f, 0.25f, 0.7f}, {0, 0, 0}, "#f4f4f4"}, {"geban", S::Box, {0.1f, 2, 1.5f}, {0.65f, 0, 0}, "#4a90c2"}, {"geban2", S::Box, {0.1f, 2, 1.5f}, {-0.65f, 0, 0}, "#4a90c2"}}},
      {"nvdunkeng", {{"dunkeng", S::Box, {0.5f, 0.25f, 0.7f}, {0, 0, 0}, "#f4f4f4"}, {"geban", S::Box, {0.1f, 2, 1.5f}, {0.65f, 0, 0}, "#e58fb4"}, {"geban2", S::Box, {0.1f, 2, 1.5f}, {-0.65f, 0, 0}, "#e58fb4"}}},
      {"xishouchi", {{"xishouchi", S::Box, {1.5f, 0.9f, 0.6f}, {0, 0, 0}, "#f4f4f4"}, {"jingzi_boli", S::Box, {1.2f, 0.8f, 0.05f}, {0, 1.2f, 0.3f}, "#bfe6ff"}}},
      {"baoyang", {{"jujia", S::Box, {3.2f, 0.3f, 5}, {0, 0, 0}, "#e0a526"}, {"zhuzi", S::Box, {0.3f, 1.8f, 0.3f}, {-1.6f, 0, 0}, "#555555"}}},
      {"fadongji", {{"taizi", S::Box, {1.6f, 0.9f, 1.2f}, {0, 0, 0}, "#6d7a86"}, {"fadongji", S::Box, {0.9f, 0.7f, 0.8f}, {0, 0.9f, 0}, "#3b3b3b"}}},
      {"banjin", {{"gongzuotai", S::Box, {2, 0.9f, 1}, {0, 0, 0}, "#7f8c8d"}, {"gangban", S::Box, {1.6f, 0.05f, 0.8f}, {0, 0.9f, 0}, "#bdc3c7"}}},
      {"penqi", {{"penqifang", S::Box, {3, 2.4f, 4.5f}, {0, 0, 0}, "#dfe6e9"}, {"fengji", S::Cyl, {0.4f, 0.5f, 0}, {0, 2.4f, 0}, "#636e72"}}},
      {"luntai", {{"luntaijia", S::Box, {1.8f, 1.6f, 0.6f}, {0, 0, 0}, "#2d3436"}, {"luntai", S::Cyl, {0.45f, 0.3f, 0}, {0, 1.6f, 0}, "#111111"}}},
      {"motuo", {{"motuo", S::Box, {0.5f, 0.8f, 1.8f}, {0, 0.3f, 0}, "#e74c3c"}, {"chelun", S::Box, {0.15f, 0.6f, 0.6f}, {0, 0, 0.7f}, "#222222"}, {"chelun2", S::Box, {0.15f, 0.6f, 0.6f}, {0, 0, -0.7f}, "#222222"}}},
      {"huojia", {{"huojia", S::Box, {2, 1.8f, 0.5f}, {0, 0, 0}, "#8e6e53"}, {"shangpin", S::Box, {1.6f, 0.3f, 0.4f}, {0, 1.1f, 0}, "#f39c12"}}},
      {"shouyintai", {{"shouyintai", S::Box, {1.6f, 1, 0.8f}, {0, 0, 0}, "#34495e"}, {"shouyinji_boli", S::Box, {0.4f, 0.3f, 0.05f}, {0.3f, 1, 0}, "#9fd3ff"}}},
      {"zhenzhuo", {{"zhenzhuo", S::Box, {1.8f, 0.8f, 0.9f}, {0, 0, 0}, "#ecf0f1"}, {"yaoxiang", S::Box, {0.4f, 0.3f, 0.3f}, {0.5f, 0.8f, 0}, "#e74c3c"}}},
      {"changyi", {{"changyi", S::Box, {2, 0.45f, 0.5f}, {0, 0, 0}, "#16a085"}}},
      {"bingchuang", {{"bingchuang", S::Box, {1, 0.6f, 2.2f}, {0, 0, 0}, "#ffffff"}, {"zhentou", S::Box, {0.8f, 0.15f, 0.4f}, {0, 0.6f, 0.8f}, "#a3d5f7"}}},
      {"jiangtai", {{"jiangtai", S::Box, {1.2f, 1.1f, 0.6f}, {0, 0, 0}, "#a0522d"}, {"zhanshipai-1-1", S::Box, {4, 1.5f, 0.1f}, {0, 1, 1}, "#1e5631"}}},
      {"zhuoyi", {{"kezhuo", S::Box, {1.4f, 0.75f, 0.6f}, {0, 0, 0}, "#c8a165"}, {"keyi", S::Box, {0.5f, 0.45f, 0.5f}, {0, 0, -0.6f}, "#3f6fb5"}}},
      {"yaluji", {{"cheshen", S::Box, {2, 1.5f, 3}, {0, 0.2f, -0.5f}, "#f1c40f"}, {"lunzi", S::Box, {2.2f, 1.2f, 1.2f}, {0, 0, 1.8f}, "#555555"}, {"boli", S::Box, {1.4f, 0.8f, 1.2f}, {0, 1.7f, -1}, "#a8dcff"}}},
      {"gongjugui", {{"gongjugui", S::Box, {1.2f, 1.8f, 0.6f}, {0, 0, 0}, "#c0392b"}, {"gongju", S::Box, {1, 0.1f, 0.5f}, {0, 1.8f, 0}, "#7f8c8d"}}},
      {"wajueji", {{"cheshen", S::Box, {2.2f, 1.2f, 2.4f}, {0, 0.7f, 0}, "#f39c12"}, {"lvdai", S::Box, {0.6f, 0.7f, 3.5f}, {1.1f, 0, 0}, "#2d3436"}, {"lvdai2", S::Box, {0.6f, 0.7f, 3.5f}, {-1.1f, 0, 0}, "#2d3436"}, {"bi", S::Box, {0.4f, 0.4f, 3}, {0, 1.6f, 2.2f}, "#e67e22"}}},
      {"zhatuche", {{"cheshen", S::Box, {2.4f, 1.2f, 5}, {0, 0.4f, 0}, "#27ae60"}, {"dou", S::Box, {2.4f, 1.2f, 3}, {0, 1.6f, -0.8f}, "#1e8449"}, {"lunzi", S::Box, {2.6f, 0.8f, 0.8f}, {0, 0, 1.6f}, "#222222"}, {"boli", S::Box, {2, 0.6f, 0.8f}, {0, 1.6f, 1.8f}, "#a8dcff"}}},
      {"zhuangzaiji", {{"cheshen", S::Box, {2.2f, 1.4f, 3.5f}, {0, 0.4f, 0}, "#f1c40f"}, {"chandou", S::Box, {2.6f, 0.8f, 0.8f}, {0, 0, 2.3f}, "#7f8c8d"}, {"lunzi", S::Box, {2.4f, 0.9f, 0.9f}, {0, 0, -1}, "#222222"}}},
      {"shicaoche", {{"cheshen", S::Box, {2.2f, 1.3f, 3.2f}, {0, 0.4f, 0}, "#2980b9"}, {"lunzi", S::Box, {2.4f, 0.8f, 0.8f}, {0, 0, 1}, "#222222"}, {"boli", S::Box, {1.6f, 0.7f, 1.2f}, {0, 1.7f, -0.5f}, "#a8dcff"}}},
  };
  return kinds;
}

// The kind is what follows the first underscore: "canting_zaotai" gives "zaotai". A name without
// an underscore is looked up whole, because npos + 1 wraps to 0 and substr then returns the full
// string.
const KindSpec& KindOf(const std::string& row) {
  const std::string kind = row.substr(row.find('_') + 1);
  for (const KindSpec& k : Kinds())
    if (kind == k.kind) return k;
  throw GenError{"no model template for the kind '" + kind + "' of " + row};
}

// The first match wins, so glass is tested before the rest. The search is by substring:
// "diannao_boli" becomes Glass and "lunzi" the wheel material, while "chelun" matches none of the
// tests and stays Normal.
std::string MaterialFor(const std::string& part) {
  if (part.find("boli") != std::string::npos) return "Glass";
  if (part.find("motuo") != std::string::npos) return "motuoche";
  if (part.find("lunzi") != std::string::npos || part.find("lvdai") != std::string::npos) return "M3lunzi";
  if (part.find("zhanshipai-1-1") != std::string::npos) return "zhanshipai";
  return "Normal";
}

// Level colours, from plain to gold.
constexpr const char* kLevelColor[] = {"#b0b0b0", "#4caf50", "#2196f3", "#9c27b0", "#ffc107"};

// Scales the part's size by s and rounds after scaling. The colour and material come from the
// arguments and p.color is not read, so a caller can recolour a part without touching its spec.
// Position is not handled here; callers scale p.at themselves and must use the same s.
Json ShapeRenderer(const PartSpec& p, float s, const std::string& color, const std::string& material) {
  Json r = Json{{"type", "ModelRenderer"}, {"material", material}};
  switch (p.shape) {
    case S::Box: r["shape"] = "Box"; r["size"] = V(p.size.x * s, p.size.y * s, p.size.z * s); break;
    case S::Cyl: r["shape"] = "Cylinder"; r["radius"] = R3(p.size.x * s); r["height"] = R3(p.size.y * s); break;
    // Drawn with the ground, over the building's floor (a road, then its markings), so that a
    // car on it is never hidden by the quad's depth.
    case S::Quad: r["shape"] = "GroundQuad"; r["size"] = Json::array({R3(p.size.x * s), R3(p.size.z * s)}); r["sortingOrder"] = p.at.y > 0 ? 0 : -1; break;
  }
  r["color"] = color;
  return r;
}

// The model of level k (1-based) of a piece: the kind's parts, bigger and richer with the level.
Json LevelModel(const KindSpec& kind, int k, bool stove) {
  // Level 1 is drawn at 0.8, level 3 at the size given in the table and level 5 at 1.2.
  // AddPracticeCarParts repeats this formula so that a broken car matches the whole one.
  const float s = 0.8f + 0.1f * static_cast<float>(k - 1);
  Json model = Obj("level" + std::to_string(k), {}, kModelLayer);
  // Start values far outside the range of the models, so that the first part sets both corners.
  // They rely on a kind having at least one part.
  Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
  // The collider is at least 0.2 high. A road made of flat quads would otherwise get one of almost
  // no thickness.
  float top = 0.2f;
  for (const PartSpec& p : kind.parts) {
    // Half extents on the ground. A cylinder's size.x is already a radius and is taken whole, and
    // it serves for both axes because its size.z is unused.
    const float hx = p.shape == S::Cyl ? p.size.x : p.size.x / 2, hz = p.shape == S::Cyl ? p.size.x : p.size.z / 2;
    const float h = p.shape == S::Cyl ? p.size.y : p.size.y;
    lo = {std::min(lo.x, (p.at.x - hx) * s), 0, std::min(lo.z, (p.at.z - hz) * s)};
    hi = {std::max(hi.x, (p.at.x + hx) * s), 0, std::max(hi.z, (p.at.z + hz) * s)};
    top = std::max(top, (p.at.y + h) * s);
  }
  // For the desk "zhuozi" at level 1 (scale 0.8): the body spans x from -0.96 to 0.96 and z from
  // -0.4 to 0.4, and the screen ends at (0.8 + 0.45) * 0.8 = 1. The collider is therefore 1.92 by
  // 1 by 0.8 with its centre at y 0.5.
  const Vec3 size{hi.x - lo.x, top, hi.z - lo.z}, centre{(hi.x + lo.x) / 2, top / 2, (hi.z + lo.z) / 2};
  AddComponent(model, BoxCollider(size, centre));
  // Child 0 the body, child 1 the effect part (the stove's fire), then the other parts.
  const PartSpec& body = kind.parts[0];
  Json bodyRenderer = ShapeRenderer(body, s, body.color, MaterialFor(body.name));
  if (body.shape != S::Quad) {
    bodyRenderer["trimColor"] = kLevelColor[k - 1];
    bodyRenderer["trimBands"] = k;
    // The trim is 4 percent of the scaled body height, but at least 0.03. A desk 0.8 high gives
    // 0.0256 at level 1, raised to 0.03, and 0.038 at level 5.
    bodyRenderer["trimThickness"] = R3(std::max(0.03f, body.size.y * s * 0.04f));
  } else {
    // A flat road has no sides for trim bands, so its level shows as darker asphalt from level 4
    // on.
    bodyRenderer["color"] = k >= 4 ? "#3a3d42" : body.color;
  }
  if (body.shape == S::Box && k == 5) bodyRenderer["roofColor"] = kLevelColor[4];
  AddChild(model, Part(body.name, body.at * s, std::move(bodyRenderer), kModelLayer));
  // Added for each kind, even where nothing burns, because the parts after it count on the effect
  // holding child 1. It sits at the top of the bounds, which for a stove is the top of the pot.
  Json eft = Obj(stove ? "huo" : "eft", {0, top, 0}, kModelLayer);
  AddComponent(eft, Json{{"type", "ParticleSystemMarker"}, {"loop", true}, {"color", stove ? "#ff7a1a" : kLevelColor[k - 1]},
                         {"size", R3(stove ? 0.6 : 0.2)}});
  AddChild(model, std::move(eft));
  for (size_t i = 1; i < kind.parts.size(); ++i) {
    const PartSpec& p = kind.parts[i];
    AddChild(model, Part(p.name, p.at * s, ShapeRenderer(p, s, p.color, MaterialFor(p.name)), kModelLayer));
  }
  if (k >= 3) {
    // The lamp is drawn at scale 1 whatever the level, and takes the level's colour; the colour
    // inside this spec is not read by ShapeRenderer.
    Json lamp = ShapeRenderer({"deng", S::Cyl, {0.08f, 0.5f, 0}, {}, "#ffd54f"}, 1, kLevelColor[k - 1], "Normal");
    // The lamp stands on top of the bounds, in the corner of high x and low z, 0.1 inside both
    // edges.
    AddChild(model, Part("deng", {hi.x - 0.1f, top, lo.z + 0.1f}, std::move(lamp), kModelLayer));
  }
  if (k >= 4 && body.shape != S::Quad) {  // a road keeps its asphalt
    // The plate reaches 0.3 beyond the bounds on each side. It is centred on the bounds and not on
    // the origin, since a kind such as "ganzi" has its parts to one side.
    Json base = Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                     {"size", Json::array({R3(size.x + 0.6f), R3(size.z + 0.6f)})}, {"color", kLevelColor[k - 1]}, {"sortingOrder", 2}};
    AddChild(model, Part("dizuo", {centre.x, 0.01f, centre.z}, std::move(base), kModelLayer));
  }
  Json shadow = Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                     {"size", Json::array({R3(size.x * 1.1f), R3(size.z * 1.1f)})}, {"color", "#00000040"}, {"sortingOrder", 3}};
  // The shadow is a tenth larger than the bounds and shifted toward +x and -z, so that an edge of
  // it shows beside the model. It lies at 0.005, below the base plate's 0.01.
  AddChild(model, Part("shadow", {centre.x + 0.2f, 0.005f, centre.z - 0.2f}, std::move(shadow), kModelLayer));
  return model;
}

// ---- buildings ------------------------------------------------------------------------------

struct Footprint {
  Vec3 at;
  float w, d;
};

// Makes a building with two children in a fixed order: "unbuilt" at 0 and "built" at 1. BuildScene
// appends pieces, gate arms and patrol points to child 1 by index, so the order must stay. A style
// other than "house" gives an open yard with walls 0.4 high, a darker default floor and no sign.
Json Shell(const Json& b, const std::string& row, const Footprint& f) {
  const std::string style = ReadStr(b, "style", "house");
  const std::string color = ReadStr(b, "color", "#e8d7b0");
  const std::string floor = ReadStr(b, "floor", style == "house" ? "#cfc6b8" : "#5b5f66");
  Json unbuilt = Obj("unbuilt", {}, kBuildingLayer);
  // The empty plot has a collider of its own, as high as its fence, over the whole footprint.
  AddComponent(unbuilt, BoxCollider({f.w, 0.5f, f.d}, {0, 0.25f, 0}));
  AddChild(unbuilt, Part("tudi", {0, 0.01f, 0},
                         Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                              {"size", Json::array({R3(f.w), R3(f.d)})}, {"color", "#b89a6a"}},
                         kBuildingLayer));
  const float fence = 0.5f;
  AddChild(unbuilt, Part("weilan", {0, 0, f.d / 2}, BoxRenderer({f.w, fence, 0.15f}, "#ff9800"), kBuildingLayer));
  AddChild(unbuilt, Part("weilan2", {0, 0, -f.d / 2}, BoxRenderer({f.w, fence, 0.15f}, "#ff9800"), kBuildingLayer));
  AddChild(unbuilt, Part("weilan3", {f.w / 2, 0, 0}, BoxRenderer({0.15f, fence, f.d}, "#ff9800"), kBuildingLayer));
  AddChild(unbuilt, Part("weilan4", {-f.w / 2, 0, 0}, BoxRenderer({0.15f, fence, f.d}, "#ff9800"), kBuildingLayer));
  AddChild(unbuilt, Part("zhaopai", {0, 0, 0}, BoxRenderer({2.4f, 1.6f, 0.2f}, color), kBuildingLayer));

  Json built = Obj("built", {}, kBuildingLayer);
  const float wallH = style == "house" ? 2.6f : 0.4f, t = 0.3f;
  AddComponent(built, BoxCollider({f.w, wallH, f.d}, {0, wallH / 2, 0}));
  AddChild(built, Part("dimian", {0, 0.02f, 0},
                       Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                            {"size", Json::array({R3(f.w), R3(f.d)})}, {"color", floor}, {"sortingOrder", -2}},
                       kBuildingLayer));
  // Walls are moved inward by half their thickness, so their outer faces lie exactly on the
  // footprint. The fence of the unbuilt plot is centred on the edge instead.
  AddChild(built, Part("qiang_hou", {0, 0, f.d / 2 - t / 2}, BoxRenderer({f.w, wallH, t}, color), kBuildingLayer));
  AddChild(built, Part("qiang_zuo", {-f.w / 2 + t / 2, 0, 0}, BoxRenderer({t, wallH, f.d}, color), kBuildingLayer));
  AddChild(built, Part("qiang_you", {f.w / 2 - t / 2, 0, 0}, BoxRenderer({t, wallH, f.d}, color), kBuildingLayer));
  // The front (toward the camera) is low, with a door gap in its middle.
  const float frontH = style == "house" ? 0.7f : wallH, seg = (f.w - 3) / 2;
  AddChild(built, Part("qiang_qian", {-f.w / 2 + seg / 2, 0, -f.d / 2 + t / 2}, BoxRenderer({seg, frontH, t}, color), kBuildingLayer));
  AddChild(built, Part("qiang_qian2", {f.w / 2 - seg / 2, 0, -f.d / 2 + t / 2}, BoxRenderer({seg, frontH, t}, color), kBuildingLayer));
  if (style == "house") {
    // The sign takes half the building's width and stops growing at 6: a width of 10 gives 5, a
    // width of 20 gives 6.
    Json sign = BoxRenderer({std::min(6.f, f.w * 0.5f), 1.2f, 0.2f}, ReadStr(b, "sign", "#c0392b"));
    AddChild(built, Part("zhaopai", {0, wallH, f.d / 2 - t / 2}, std::move(sign), kBuildingLayer));
  }
  Json go = Obj(row, f.at, kBuildingLayer);
  AddComponent(go, Json{{"type", "Building"}});
  // Components listed for this building in the facility table, with their fields taken from the
  // row's JSON. The type is written after parsing, so it replaces a "type" that the fields might
  // hold.
  for (const FacilityRow& fr : kFacilities)
    if (fr.equipment == row) {
      Json c = eng::ParseJson(fr.fieldsJson);
      c["type"] = std::string(fr.component);
      AddComponent(go, std::move(c));
    }
  // The ground's name doubles as the component type. Buildings with no ground, or with a ground
  // that IsBuiltGround rejects, get nothing here.
  if (const GF::GroundRow* ground = GF::GroundOfBuilding(row); ground && IsBuiltGround(ground->ground)) AddComponent(go, Json{{"type", std::string(ground->ground)}});
  AddChild(go, std::move(unbuilt));
  AddChild(go, std::move(built));
  return go;
}

// A linear search by name. It returns null both when the table has not been loaded and when the
// row is absent, so BuildScene reports a missing row in either case; PrepareTables has to run
// first.
const GF::DRBuilding* BuildingRow(const std::string& name) {
  const auto* table = GF::DataTableManager::Instance().GetDataTable<GF::DRBuilding>();
  if (table)
    for (const GF::DRBuilding* r : table->GetAllDataRows())
      if (r->Name() == name) return r;
  return nullptr;
}
// Same contract as BuildingRow. Piece turns a null into an error, while the walk target code tests
// for it and goes on.
const GF::DREquipment* EquipmentRow(const std::string& name) {
  const auto* table = GF::DataTableManager::Instance().GetDataTable<GF::DREquipment>();
  if (table)
    for (const GF::DREquipment* r : table->GetAllDataRows())
      if (r->Name() == name) return r;
  return nullptr;
}

// Poses of the pieces of one name: a list of [x, z] or [x, z, yaw], or {"from", "step", "perRow", "rowStep", "yaw"}.
std::vector<Vec3> PiecePoses(const Json& spec, int count, const std::string& what) {
  std::vector<Vec3> out;
  if (spec.is_array()) {
    for (const Json& p : spec) {
      Vec3 v = ReadXZ(p, what);
      v.y = p.size() > 2 ? p[2].get<float>() : 0;
      out.push_back(v);
    }
  } else if (spec.is_object()) {
    const Vec3 from = ReadXZ(spec.at("from"), what);
    const Vec3 step = spec.contains("step") ? ReadXZ(spec["step"], what) : Vec3{};
    const Vec3 rowStep = spec.contains("rowStep") ? ReadXZ(spec["rowStep"], what) : Vec3{};
    // Without "perRow" the limit is a million, which in effect puts the pieces in one row. The
    // value divides i below, so the source has to give at least 1.
    const int perRow = static_cast<int>(ReadNum(spec, "perRow", 1e6f));
    for (int i = 0; i < count; ++i) {
      // With step [2, 0], rowStep [0, 3] and perRow 3, piece 4 has column 4 % 3 = 1 and row 4 / 3
      // = 1, and so stands at from + (2, 3).
      Vec3 v = from + step * static_cast<float>(i % perRow) + rowStep * static_cast<float>(i / perRow);
      v.y = ReadNum(spec, "yaw", 0);
      out.push_back(v);
    }
  } else {
    throw GenError{what + ": expected a list of poses or a grid"};
  }
  // Guards the written lists, whose length is up to the source; a grid produces exactly count
  // poses by itself. Too many poses is an error as well as too few.
  if (static_cast<int>(out.size()) != count)
    throw GenError{what + ": " + std::to_string(out.size()) + " poses for " + std::to_string(count) + " pieces"};
  return out;
}

// A bike model's seat bones, turned and scaled so that the rider's seat pose under the second
// bone puts it upright on the saddle, and the clips of a ride.
void AddBikeRig(Json& model) {
  const eng::Quat seat = eng::Quat::Euler(77.6f, 13.8f, 97.36f);
  const eng::Quat bone = seat.Inverse();
  // The rider's seat offset as it looks after the bone's rotation and its 0.01 scale. Subtracting
  // it from the saddle point below makes the two cancel: bone position plus rotated offset equals
  // (0, kBikeSeatHeight, 0). The rotation is the inverse of the seat pose, so their product leaves
  // the rider unturned.
  const Vec3 local = bone * (Vec3{-3, 173, -43} * 0.01f);
  Json b1 = Obj(std::string(kBikeBone1), {}, kModelLayer);
  Json b3 = Obj(std::string(kBikeBone3), Vec3{0, kBikeSeatHeight, 0} - local, kModelLayer);
  const Vec3 e = bone.EulerAngles();
  b3["transform"]["rotation"] = V(R3(e.x), R3(e.y), R3(e.z));
  // Must match the 0.01 used in computing the offset above; changing one alone moves the rider off
  // the saddle.
  b3["transform"]["scale"] = V(0.01, 0.01, 0.01);
  AddChild(b1, std::move(b3));
  AddChild(model, std::move(b1));
  Json clips = Json::array();
  for (const RideClip& c : kRideClips) clips.push_back(Json{{"name", std::string(c.name)}, {"length", c.length}, {"loop", false}});
  AddComponent(model, Json{{"type", "Animation"}, {"clips", std::move(clips)}});
}

// A seat of staff who walk the graphs (the garage's maintainers): its row's staff kind walks.
bool WalkingStaffSeat(const GF::DREquipment& row) {
  for (const GroundStaffKind& k : kGroundStaff)
    if (k.walks && row.StaffId() == k.prefix) return true;
  return false;
}

const VehicleModelRow* VehicleModelOf(std::string_view equipment) {
  for (const VehicleModelRow& v : kVehicleModels)
    if (v.equipment == equipment) return &v;
  return nullptr;
}

// A vehicle's level model plays its clips; its receiver, if it has one, hears their events.
void AddVehicleClip(Json& model, const VehicleModelRow& v, int index) {
  Json clips = Json::array();
  for (const VehicleClip& c : v.clips) {
    // The clip list has a fixed number of slots; the first empty name ends it, so a row must fill
    // its slots from the front.
    if (c.name.empty()) break;
    clips.push_back(Json{{"name", std::string(c.name)}, {"length", c.length}, {"loop", c.loop}});
  }
  AddComponent(model, Json{{"type", "Animation"}, {"clips", std::move(clips)}});
  if (v.receiver.empty()) return;
  Json receiver = eng::ParseJson(v.receiverFieldsJson);
  receiver["type"] = std::string(v.receiver);
  // Car types are dealt out by the piece's index and start again after the last one. Piece uses
  // the same expression for the component on the piece itself, and the two must agree for one car.
  if (v.carTypeByIndex) receiver["m_CarType"] = std::string(kCarTypes[static_cast<size_t>(index) % kCarTypes.size()]);
  AddComponent(model, std::move(receiver));
}

Json Effect(const std::string& name, Vec3 at, const std::string& color, double size) {
  Json o = Obj(name, at, kModelLayer);
  o["active"] = false;
  AddComponent(o, Json{{"type", "ParticleSystemMarker"}, {"loop", true}, {"color", color}, {"size", R3(size)}});
  return o;
}

// Declared ahead of its definition because the car and gate parts below use it. The default
// material belongs here and is not repeated at the definition. The material is JSON and not a
// string, since it may be a name or an object with a tint, such as kClear.
Json WorldSprite(const std::string& name, Vec3 pos, double w, double h, const std::string& color,
                 const Json& material = "Default");
Json WorldText(const std::string& name, Vec3 pos, double size, const std::string& color, const Json& material = "Default");

// What a car that breaks down carries beside its level models: the indicator, which the car
// moves onto its body for a drive (child 0: broken icon, ring, wrench, countdown; the tap
// collider on the pick-up layer), a broken model per level, and the breakdown and repair effects.
// All start hidden; the car shows them.
void AddPracticeCarParts(Json& piece, const KindSpec& kind, int levels) {
  Json emoji = Obj("objEmoji", {-1.45, 2.75, -1.25}, kPickUpLayer);
  emoji["active"] = false;
  AddComponent(emoji, Json{{"type", "CarEmoji"}});
  // The tap box is centred at the height of the icon holder below; both use kCarIndicatorHeight so
  // that the box stays on the icon.
  AddComponent(emoji, BoxCollider({1.4f, 1.4f, 0.4f}, {0, kCarIndicatorHeight, 0}));
  Json holder = Obj("tubiao", {0, kCarIndicatorHeight, 0}, kPickUpLayer);
  AddChild(holder, WorldSprite("guzhang", {0, 0, -0.02}, 0.7, 0.7, "#e53935"));
  AddChild(holder, WorldSprite("ring", {}, 1.2, 1.2, "#ffb300", "Ring"));
  Json wrench = WorldSprite("banshou", {0, 0, -0.03}, 0.5, 0.5, "#cfd8dc");
  wrench["active"] = false;
  AddChild(holder, std::move(wrench));
  Json countdown = WorldText("daojishi", {0, -0.95, 0}, 0.35, "#ffffff");
  countdown["active"] = false;
  AddChild(holder, std::move(countdown));
  AddChild(emoji, std::move(holder));
  AddChild(piece, std::move(emoji));
  // The broken models: the level's car with a dull body, jacked up at the front.
  Json broken = Obj("objBreakCar", {}, kModelLayer);
  broken["active"] = false;
  // At least kBrokenModels models are made, even for a car with fewer levels. The scale stops at
  // level 5: a seventh model would still use 1.2.
  for (int k = 1; k <= std::max(levels, kBrokenModels); ++k) {
    const float s = 0.8f + 0.1f * static_cast<float>(std::min(k, 5) - 1);
    Json model = Obj("level" + std::to_string(k), {}, kModelLayer);
    model["active"] = false;
    model["transform"]["rotation"] = V(-4, 0, 0);
    for (const PartSpec& p : kind.parts) {
      // The body is recognised by its address, so the loop has to take the parts by reference;
      // with copies no part would match and the body would keep its normal colour.
      const std::string color = &p == &kind.parts[0] ? "#7b7b7b" : p.color;
      AddChild(model, Part(p.name, p.at * s, ShapeRenderer(p, s, color, MaterialFor(p.name)), kModelLayer));
    }
    AddChild(broken, std::move(model));
  }
  AddChild(piece, std::move(broken));
  AddChild(piece, Effect("BreakEft", {0, 1.4, 0}, "#5f5f5fc0", 1.4));
  AddChild(piece, Effect("RepairEft", {0, 1.0, 0}, "#ffd54fe0", 0.8));
}

// The gate's ring over its post, a piece's child that the gate shows while a car waits.
Json GateRing() {
  Json progress = Obj("objProgress", {0, 3.2, 0}, kModelLayer);
  progress["active"] = false;
  AddChild(progress, WorldSprite("ring", {}, 1.2, 1.2, "#3ec1ff", "Ring"));
  return progress;
}

// The gate's two arms, beside the piece at its pose: each a hinge that turns about x with the
// bar as its child.
Json GateArms(Vec3 pose) {
  Json arms = Obj(std::string(kGateArms), {pose.x, 0, pose.z}, kModelLayer);
  const float hinge = 1.5f;
  // Both bars cover the same stretch, from z -1.5 - kGateArmLength to -1.5, on either side at x
  // -0.8 and 0.8. The "In" arm hinges at the far end and points to +z, the "Out" arm hinges at the
  // near end and points to -z, so they open from opposite ends.
  for (const auto& [group, x, z, dir] : {std::tuple{"In", -0.8f, -hinge - kGateArmLength, 1.0f},
                                         std::tuple{"Out", 0.8f, -hinge, -1.0f}}) {
    Json g = Obj(group, {}, kModelLayer);
    Json arm = Obj(std::string(group) + "0", {x, kGateArmHeight, z}, kModelLayer);
    // The bar is lowered by half its 0.3 thickness, which puts its middle at the hinge, and
    // shifted by half its length along dir, so that one end stays at the hinge.
    AddChild(arm, Part("hengan", {0, -0.15f, dir * kGateArmLength / 2},
                       Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Box"},
                            {"size", V(0.3, 0.3, kGateArmLength)}, {"color", "#f5f5f5"}, {"roofColor", "#e53935"}},
                       kModelLayer));
    AddChild(g, std::move(arm));
    AddChild(arms, std::move(g));
  }
  return arms;
}

// The index counts pieces of the same name within one building, from 0. It picks the facility rows
// and the car type that belong to this particular piece. The number of level models comes from the
// equipment row's level properties, so data and models stay in step.
Json Piece(const std::string& name, Vec3 pose, int index) {
  const GF::DREquipment* row = EquipmentRow(name);
  if (!row) throw GenError{"no equipment row " + name};
  const int levels = static_cast<int>(row->LevelProperty().Propertys.size());
  const KindSpec& kind = KindOf(name);
  const bool stove = name.ends_with("canting_zaotai");
  Json go = Obj(name, {pose.x, 0, pose.z}, kModelLayer);
  // The yaw is the y of the pose; an unturned piece gets no rotation entry.
  if (pose.y != 0) go["transform"]["rotation"] = V(0, pose.y, 0);
  AddComponent(go, Json{{"type", "Equipment"}});
  if (stove) AddComponent(go, Json{{"type", "EftContral"}});
  const VehicleModelRow* vehicle = VehicleModelOf(name);
  if (vehicle && vehicle->breaksDown) AddComponent(go, Json{{"type", "AudioSource"}});  // its engine sounds
  for (const FacilityRow& f : kFacilities)
    if (f.equipment == name && (f.index < 0 || f.index == index)) {
      Json c = eng::ParseJson(f.fieldsJson);
      c["type"] = std::string(f.component);
      const VehicleModelRow* v = VehicleModelOf(name);
      if (v && v->carTypeByIndex) c["m_CarType"] = std::string(kCarTypes[static_cast<size_t>(index) % kCarTypes.size()]);
      AddComponent(go, std::move(c));
    }
  for (const GroundPieceRow& g : kGroundPieces)
    if (g.equipment == name) AddComponent(go, Json{{"type", std::string(g.component)}});
  // The level models are added before the car parts and the gate ring, so level k is child k - 1
  // of the piece.
  for (int k = 1; k <= levels; ++k) {
    Json model = LevelModel(kind, k, stove);
    if (name == kBikePiece) AddBikeRig(model);
    if (vehicle) AddVehicleClip(model, *vehicle, index);
    AddChild(go, std::move(model));
  }
  if (vehicle && vehicle->breaksDown) AddPracticeCarParts(go, kind, levels);
  if (name == kGatePiece) AddChild(go, GateRing());
  return go;
}

// ---- anchors and navigation -------------------------------------------------------------------

struct NavBuild {
  Json nodes = Json::array(), edges = Json::array();
  std::vector<std::pair<Vec3, int>> at;  // per node id - 1: position and mask
  std::vector<int> lineNodes;            // node ids from the polylines
  // Returns the existing node when one with the same mask lies within 0.01, so polylines that name
  // the same point meet there and repeated targets share a node. A different mask at the same
  // point gives a separate node, with no edge between the two unless a caller adds it.
  int Add(Vec3 p, int mask) {
    for (size_t i = 0; i < at.size(); ++i)
      if ((at[i].first - p).Length() < 0.01f && at[i].second == mask) return static_cast<int>(i) + 1;
    at.push_back({p, mask});
    const int id = static_cast<int>(at.size());
    nodes.push_back(Json{{"id", id}, {"position", V(p)}, {"mask", mask}});
    return id;
  }
  // Drops an edge from a node to itself, which arises when two neighbouring points collapse into
  // one node in Add. Repeated edges are not filtered.
  void Edge(int a, int b) {
    if (a != b) edges.push_back(Json::array({a, b}));
  }
  // Joins a node to the nearest polyline node sharing a mask bit.
  void JoinNearest(int id, int mask) {
    int best = -1;
    float bestD = 1e30f;
    for (int n : lineNodes) {
      if (!(at[n - 1].second & mask) || n == id) continue;
      const float d = (at[n - 1].first - at[id - 1].first).Length();
      if (d < bestD) bestD = d, best = n;
    }
    if (best > 0) Edge(id, best);
  }
};

Vec3 ReadXYZ(const Json& a) { return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()}; }

// The walk targets of a facility's pieces, each a node of the interior graph hung on its way in.
void AddWalkTargets(NavBuild& nav, int wayIn, const std::vector<std::pair<std::string, Vec3>>& pieces, int mapIndex) {
  auto v = [](const std::array<float, 3>& o) { return Vec3{o[0], o[1], o[2]}; };
  for (const auto& [name, pose] : pieces)
    for (const WalkTargetRule& rule : kWalkTargets) {
      if (!std::string_view(name).ends_with(rule.suffix)) continue;
      // The pose's y is a yaw, so it is cleared before the pose is used as a position.
      const Vec3 at{pose.x, 0, pose.z};
      std::vector<Vec3> targets;
      const GF::DREquipment* row = EquipmentRow(name);
      if (rule.from == WalkFrom::Offset) {
        targets.push_back(at + v(rule.offset[static_cast<size_t>(mapIndex)]));
      } else if (rule.from == WalkFrom::Bed) {
        // Brings the yaw into 0 to 360 before the test: -270 becomes 90 and counts as a turned
        // bed. Because offsets ignore rotation, a bed at 90 degrees needs its own approach; one
        // degree of tolerance absorbs rounding.
        float yaw = std::fmod(pose.y, 360.0f);
        if (yaw < 0) yaw += 360;
        targets.push_back(at + v(std::fabs(yaw - 90) < 1 ? kTurnedBedApproach : kBedApproach));
      } else if (rule.from == WalkFrom::OffsetField) {
        for (const FacilityRow& f : kFacilities)
          if (f.equipment == name) {
            const Json fields = eng::ParseJson(f.fieldsJson);
            if (fields.contains("Offset")) targets.push_back(at + ReadXYZ(fields["Offset"]));
          }
      } else if (row && !row->StudentPos().empty()) {
        for (const Vec3& p : row->StudentPos()) {
          targets.push_back(at + p);
          if (rule.from == WalkFrom::FirstRowPlace) break;
        }
      }
      for (const Vec3& t : targets) nav.Edge(wayIn, nav.Add(t, kInside));
      // The first rule whose suffix fits decides, so the order of kWalkTargets matters where one
      // suffix ends another.
      break;
    }
}

// The grounds' walk targets on the facility graph: each computer's approach point hangs on its
// ground's way in; each bike's approach and walk-off points are reached from every way out, idle
// point and birth point of the map, since a student chooses the bikes wherever it stands.
void GroundWalks(NavBuild& nav, int mapIndex, const std::map<std::string, std::vector<Vec3>>& stations,
                 const std::map<std::string, std::pair<int, int>>& ways, const Json& points) {
  for (const auto& [building, at] : stations) {
    // The result of GroundOfBuilding is used without a test because BuildScene files a building
    // under stations only after finding its ground. The map number given to FindGround counts from
    // 1.
    const GF::GroundRow* g = GF::FindGround(GF::GroundOfBuilding(building)->ground, mapIndex + 1);
    if (!g) continue;
    // Grounds with a point list of their own hang their stations on that list's way in. If the map
    // has no such list, the stations are left out of the graph.
    if (g->points) {
      auto way = ways.find(std::string(g->pointsName));
      if (way == ways.end()) continue;
      for (const Vec3& p : at) nav.Edge(way->second.first, nav.Add(p + g->approach, kInside));
      continue;
    }
    // Start nodes for the bikes: the way out of each facility, then the idle and birth points. The
    // latter are added with the inside mask, which gives nodes apart from the outdoor ones at the
    // same places.
    std::vector<int> from;
    for (const auto& [field, io] : ways) from.push_back(io.second);
    for (const char* field : {"AIPos", "BornPos"})
      if (points.contains(field) && points[field].is_array())
        for (const Json& p : points[field]) from.push_back(nav.Add(ReadXZ(p, field), kInside));
    for (const Vec3& p : at) {
      const int foot = nav.Add(p + g->approach, kInside);
      nav.Edge(foot, nav.Add(p + g->approach + Vec3{0, 0, 5}, kInside));
      // Each start node is linked to each bike. With 3 facilities, 4 idle and birth points and 2
      // bikes this makes 7 * 2 = 14 edges, plus one walk-off edge per bike.
      for (int f : from) nav.Edge(f, foot);
    }
  }
}

// Both values are required: a missing "at" or "size" throws. The row's name goes into the message
// for a malformed pair, so the error can be traced to its building.
Footprint FootprintOf(const Json& b) {
  const Vec3 at = ReadXZ(b.at("at"), "building " + ReadStr(b, "row", "?"));
  const Vec3 size = ReadXZ(b.at("size"), "building " + ReadStr(b, "row", "?"));
  return {at, size.x, size.z};
}

// A facility list given as {"at": building, "queue": n, "door": dx}: the way in and out in front of
// the door, the queue inside along the front wall.
std::vector<Vec3> FacilityPoints(const Json& spec, const std::map<std::string, Footprint>& feet, const std::string& field,
                                 bool queueOnly) {
  const std::string at = spec.at("at").get<std::string>();
  auto it = feet.find(at);
  if (it == feet.end()) throw GenError{field + ": no building " + at};
  const Footprint& f = it->second;
  const float door = ReadNum(spec, "door", 0);
  const int queue = static_cast<int>(ReadNum(spec, "queue", 0));
  // For a building centred at the origin, 10 wide and 8 deep, with the door at 0 and a queue of 3:
  // the front is at z -4, the ways lie at (-0.8, -5.5) and (0.8, -5.5), and the queue stands at x
  // -2, -3 and -4 with z -2.8.
  const float frontZ = f.at.z - f.d / 2;
  std::vector<Vec3> out;
  if (!queueOnly) {
    out.push_back({f.at.x + door - 0.8f, 0, frontZ - 1.5f});
    out.push_back({f.at.x + door + 0.8f, 0, frontZ - 1.5f});
  }
  // "queueFrom" is relative to the building's centre, so moving the building takes its queue
  // along. The default starts 2 to the left of the door, 1.2 behind the front line.
  const Vec3 q0 = spec.contains("queueFrom") ? ReadXZ(spec["queueFrom"], field) + Vec3{f.at.x, 0, f.at.z}
                                             : Vec3{f.at.x + door - 2.0f, 0, frontZ + 1.2f};
  const Vec3 step = spec.contains("queueStep") ? ReadXZ(spec["queueStep"], field) : Vec3{-1.0f, 0, 0};
  for (int i = 0; i < queue; ++i) out.push_back(q0 + step * static_cast<float>(i));
  return out;
}

// Tells BuildScene which lists open with a way in and a way out. The first anchor rule for the
// field decides; two fields count as facilities whatever their rule says. A field without a rule
// is one only if it is the play ground's.
bool IsFacilityList(std::string_view field) {
  for (const AnchorRule& r : kAnchors)
    if (r.field == field) return r.count == Count::Facility || r.count == Count::FacilityEvenQueue || field == "Yiwushi" || field == "TheoryPos";
  return field == kPlayGround.field;
}
// These lists guide cars and are kept out of the walk graph. BuildScene deals with
// "TemporaryCarPos" before it asks, since one walk node is derived from that list.
bool IsCarPath(std::string_view field) {
  return field == "APathPos" || field == "BPathPos" || field == "CPathPos" || field == "Path" || field == "TemporaryCarPos";
}

// The rig stands at the target and the camera hangs behind and above it, tilted 45 degrees down,
// so the view passes through the target. The view is orthographic, so "distance" does not change
// how large things appear; "size" does.
Json Camera(const Json& src, int mapIndex) {
  const CameraRule& rule = kCameraRules[mapIndex];
  const Json cam = src.value("camera", Json::object());
  const Vec3 target = cam.contains("target") ? ReadXZ(cam["target"], "camera.target") : Vec3{};
  const float dist = ReadNum(cam, "distance", 80);
  Json rig = Obj("CameraRig", target);
  // 0.7071 is the sine and cosine of 45 degrees. A distance of 80 gives 56.568 up and as much
  // back, which agrees with the rotation below; changing the angle means changing both factors.
  Json camObj = Obj("MainCamera", {0, dist * 0.7071f, -dist * 0.7071f});
  camObj["tag"] = "MainCamera";
  camObj["transform"]["rotation"] = V(45, 0, 0);
  AddComponent(camObj, Json{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", R3(ReadNum(cam, "size", 50))},
                            {"nearClipPlane", 0.3}, {"farClipPlane", 400}});
  AddComponent(camObj, Json{{"type", "AudioListener"}});
  AddChild(rig, std::move(camObj));
  AddComponent(rig, Json{{"type", "CameraControl"},
                         {"offset", V(rule.offsetX, 0, rule.offsetZ)},
                         {"mainCamera", "MainCamera"},
                         {"touchInputController", "."},
                         {"touchCamera", "."}});
  AddComponent(rig, Json{{"type", "TouchInputController"}});
  AddComponent(rig, Json{{"type", "TouchCamera"},
                         {"camera", "MainCamera"},
                         {"minZoom", R3(rule.minZoom)},
                         {"maxZoom", R3(rule.maxZoom)},
                         {"boundsMin", Json::array({R3(rule.minX), R3(rule.minZ)})},
                         {"boundsMax", Json::array({R3(rule.maxX), R3(rule.maxZ)})}});
  return rig;
}

// Lays the ground, the decor of the source and the map's fountain. The ground is drawn at order
// -10, decor quads at -5 unless they say otherwise, and building floors at -2, so flat things
// stack in that sequence.
Json Scenery(const Json& src, int mapIndex) {
  Json scenery = Obj("Scenery", {});
  const FountainRule& fountain = kFountains[mapIndex];
  const Json ground = src.value("ground", Json::object());
  const Vec3 gsize = ground.contains("size") ? ReadXZ(ground["size"], "ground.size") : Vec3{80, 0, 140};
  AddChild(scenery, Part("caodi", {0, 0, 0},
                         Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                              {"size", Json::array({R3(gsize.x), R3(gsize.z)})}, {"color", ReadStr(ground, "color", "#86b86a")}, {"sortingOrder", -10}},
                         0));
  int n = 0;
  for (const Json& s : src.value("scenery", Json::array())) {
    // The counter rises for each entry, named or not: an unnamed third entry becomes "jingguan2".
    // Inserting an entry therefore renames the unnamed ones after it.
    const std::string name = ReadStr(s, "name", "jingguan" + std::to_string(n++));
    const std::string shape = ReadStr(s, "shape", "Box");
    const Vec3 at = ReadXZ(s.at("at"), "scenery " + name);
    Json r = Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", shape}};
    if (shape == "GroundQuad") {
      const Vec3 sz = ReadXZ(s.at("size"), name);
      r["size"] = Json::array({R3(sz.x), R3(sz.z)});
      r["sortingOrder"] = static_cast<int>(ReadNum(s, "order", -5));
    } else if (shape == "Cylinder") {
      r["radius"] = R3(ReadNum(s, "radius", 1));
      r["height"] = R3(ReadNum(s, "height", 2));
    } else {
      // A box takes its size from the source as it stands, without rounding, and needs three
      // numbers; a ground quad above takes two.
      r["size"] = s.at("size");
    }
    r["color"] = ReadStr(s, "color", "#2e7d32");
    if (s.contains("roofColor")) r["roofColor"] = s["roofColor"];
    const bool blocker = s.value("blocker", false);
    Json o = Part(name, {at.x, ReadNum(s, "y", shape == "GroundQuad" ? 0.01f : 0), at.z}, std::move(r), blocker ? kBlockerLayer : 0);
    // A flat blocker gets the blocker layer but no collider, since it has no height to block with.
    if (blocker && shape != "GroundQuad") {
      // The collider needs full extents, so a cylinder's radius is doubled. The defaults must
      // equal those used for its renderer above, or the collider would not fit the shape.
      const Vec3 sz = shape == "Cylinder" ? Vec3{ReadNum(s, "radius", 1) * 2, ReadNum(s, "height", 2), ReadNum(s, "radius", 1) * 2}
                                          : Vec3{s["size"][0].get<float>(), s["size"][1].get<float>(), s["size"][2].get<float>()};
      AddComponent(o, BoxCollider(sz, {0, sz.y / 2, 0}));
    }
    AddChild(scenery, std::move(o));
  }
  Json water = Part("penquan", {fountain.x, 0.02f, fountain.z},
                    Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Cylinder"}, {"radius", R3(fountain.radius)},
                         {"height", 0.3}, {"color", "#4fc3f7"}},
                    0);
  AddComponent(water, Json{{"type", "Fountain"}, {"duration", 1}});
  AddChild(scenery, std::move(water));
  return scenery;
}

}  // namespace

// Points to walk to for one piece of one building, in world coordinates. A piece can fit both the
// station and the seat suffix and then gives two points. A building or piece that fits no
// description gives an empty list.
std::vector<Vec3> FacilityWalkTargets(std::string_view building, std::string_view piece, Vec3 at, int mapIndex) {
  std::vector<Vec3> out;
  const GF::DREquipment* row = EquipmentRow(std::string(piece));
  for (const GF::FacilityDescription* d : GF::kFacilityRows) {
    if (d->buildings[static_cast<size_t>(mapIndex)] != building) continue;
    // Approach offsets are stored by the description's own map index, which MapIndexOf derives;
    // buildings above is indexed by the plain one.
    const size_t m = static_cast<size_t>(d->MapIndexOf(mapIndex));
    // A station is walked to only when its row has places (the lectern has none).
    if (!d->stationSuffix.empty() && piece.ends_with(d->stationSuffix) && row && !row->StudentPos().empty())
      out.push_back(d->stationTargetFromRow ? at + row->StudentPos()[0] : at + d->stationApproach[m]);
    if (!d->seatSuffix.empty() && piece.ends_with(d->seatSuffix)) out.push_back(at + d->seatApproach[m]);
  }
  return out;
}

namespace {

// Files the points under the description's pointsName. BuildScene looks them up by the anchor
// list's field name when it reaches that list, so the two names have to be equal.
void WalkTargets(const std::string& building, const std::string& piece, Vec3 at, int mapIndex,
                 std::map<std::string, std::vector<Vec3>>& out) {
  for (const GF::FacilityDescription* d : GF::kFacilityRows)
    if (d->buildings[static_cast<size_t>(mapIndex)] == building)
      for (const Vec3& t : FacilityWalkTargets(building, piece, at, mapIndex)) out[std::string(d->pointsName)].push_back(t);
}

// The order of the stages matters. Buildings come first, since the anchors need their footprints
// and collected targets; then the polylines, because JoinNearest searches them; then the anchor
// lists, which fill ways; and last the ground walks and staff seats, which use ways and the
// finished outdoor graph.
Json BuildScene(const Json& src) {
  const std::string name = src.at("name").get<std::string>();
  int mapIndex = -1;
  for (int i = 0; i < kMapCount; ++i)
    if (kMapNames[i] == name) mapIndex = i;
  if (mapIndex < 0) throw GenError{"unknown map " + name};

  // Buildings, in the order the source lists them (the validator holds them to the chain).
  Json buildings = Obj("Buildings", {});
  std::map<std::string, Footprint> feet;
  std::map<std::string, std::vector<Vec3>> walkTargets;  // per anchor list
  std::map<std::string, std::vector<std::pair<std::string, Vec3>>> piecesAt;  // per building: name, world x, z and yaw
  std::map<std::string, std::vector<Vec3>> stations;  // a ground building's station positions
  std::map<std::string, std::vector<Vec3>> useTargets;  // per ground building, its vehicles' use points
  std::map<std::string, std::vector<Vec3>> carStops;    // per ground building, where its cars park
  std::vector<std::pair<Footprint, Vec3>> seats;        // walking staff's seats, with their building
  for (const Json& b : src.at("buildings")) {
    const std::string row = b.at("row").get<std::string>();
    const GF::DRBuilding* data = BuildingRow(row);
    if (!data) throw GenError{"no building row " + row};
    const Footprint f = FootprintOf(b);
    feet[row] = f;
    Json shell = Shell(b, row, f);
    // Pieces in the row's order, each name taking its next pose.
    const Json pieces = b.value("pieces", Json::object());
    // counts says how many poses each name needs; used is the running index while the pieces are
    // placed.
    std::map<std::string, int> counts, used;
    for (const auto& e : data->Equipment().Equipments) ++counts[e.Id];
    std::map<std::string, std::vector<Vec3>> poses;
    for (const auto& [id, n] : counts) {
      if (!pieces.contains(id)) throw GenError{row + ": no poses for " + id};
      poses[id] = PiecePoses(pieces[id], n, row + "." + id);
    }
    // The check in the other direction: poses for equipment the row does not list are an error
    // too, so a misspelt name in the source cannot go unnoticed.
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
      if (!counts.count(it.key())) throw GenError{row + ": " + it.key() + " is not in the row's equipment"};
    for (const auto& e : data->Equipment().Equipments) {
      const int index = used[e.Id]++;
      const Vec3 pose = poses[e.Id][static_cast<size_t>(index)];
      // Which pieces count as stations depends on the ground: bikes for "Moto", computers for the
      // other built grounds.
      if (const GF::GroundRow* g = GF::GroundOfBuilding(row); g && IsBuiltGround(g->ground) && e.Id.ends_with(g->ground == "Moto" ? "_motuo" : "_diannao"))
        stations[row].push_back(f.at + Vec3{pose.x, 0, pose.z});
      AddChild(shell["children"][1], Piece(e.Id, pose, index));
      // The arms follow their gate as the next child of the built part, outside the piece itself.
      if (e.Id == kGatePiece) AddChild(shell["children"][1], GateArms(pose));
      if (const GF::DREquipment* er = EquipmentRow(e.Id); er && WalkingStaffSeat(*er))
        seats.push_back({f, f.at + Vec3{pose.x, 0, pose.z}});
      WalkTargets(row, e.Id, f.at + Vec3{pose.x, 0, pose.z}, mapIndex, walkTargets);
      piecesAt[row].push_back({e.Id, f.at + Vec3{pose.x, pose.y, pose.z}});  // y: the yaw
      if (const VehicleModelRow* v = VehicleModelOf(e.Id))
        if (const GF::GroundRow* g = GF::GroundOfBuilding(row)) {
          // Where one stands to use the vehicle. The x offset is the ground's; the z offset is the
          // vehicle's own unless it is 0, which means that the ground's applies.
          Vec3 use{f.at.x + pose.x + g->approach.x, 0, f.at.z + pose.z + (v->useZ != 0 ? v->useZ : g->approach.z)};
          useTargets[row].push_back(use);
          if (v->breaksDown) carStops[row].push_back(f.at + Vec3{pose.x, 0, pose.z});
        }
    }
    // The patrol points go under the built part, with coordinates relative to the building, and
    // are numbered from 0 in the order of the table.
    for (const GroundBuildingRow& g : kGroundBuildings)
      if (g.building == row) {
        AddComponent(shell, Json{{"type", std::string(g.component)}});
        Json patrol = Obj("xunluo", {});
        int i = 0;
        for (const auto& p : g.patrol) AddChild(patrol, Obj("xunluo" + std::to_string(i++), {p[0], 0, p[1]}));
        AddChild(shell["children"][1], std::move(patrol));
      }
    AddChild(buildings, std::move(shell));
  }

  // Anchors: each list a group of points under MapPoint; single points direct children.
  Json mapPoint = Obj("MapPoint", {});
  Json mp = Json{{"type", "MapPoint"}};
  NavBuild nav;
  const Json navSrc = src.value("nav", Json::array());
  for (const Json& line : navSrc) {
    const int mask = line.value("mask", kOutdoor);
    int prev = -1;
    for (const Json& p : line.at("line")) {
      const int id = nav.Add(ReadXZ(p, "nav line"), mask);
      // A point that two lines share returns the same id twice; the search keeps it in lineNodes
      // once.
      if (std::find(nav.lineNodes.begin(), nav.lineNodes.end(), id) == nav.lineNodes.end()) nav.lineNodes.push_back(id);
      if (prev > 0) nav.Edge(prev, id);
      prev = id;
    }
  }
  const Json points = src.at("points");
  std::map<std::string, std::pair<int, int>> ways;  // a facility list's way in and way out nodes
  for (auto it = points.begin(); it != points.end(); ++it) {
    const std::string field = it.key();
    const Json& spec = it.value();
    // These names are not anchor lists; the component refers to objects created under the root
    // further down.
    if (field == "NpcNode" || field == "StudentNode" || field == "TemporaryStudentNode") continue;
    std::vector<Vec3> pts;
    if (spec.is_object()) {
      // The cashier list is a queue without doors of its own, so it asks for the queue part alone.
      pts = FacilityPoints(spec, feet, field, field == "ShopPayNode");
    } else if (spec.is_array() && !spec.empty() && spec[0].is_number()) {  // a single point
      const Vec3 p = ReadXZ(spec, field);
      Json o = Obj(field, p);
      mp[field] = field;
      AddChild(mapPoint, std::move(o));
      if (field != "OutPos") nav.JoinNearest(nav.Add(p, kOutdoor), kOutdoor);
      continue;
    } else {
      for (const Json& p : spec) pts.push_back(ReadXZ(p, field));
    }
    Json group = Obj(field, {});
    for (size_t i = 0; i < pts.size(); ++i) AddChild(group, Obj(field + std::to_string(i), pts[i]));
    mp[field] = field;
    AddChild(mapPoint, std::move(group));
    if (field == "PickNode") continue;
    if (field == "TemporaryCarPos") {
      // The walk node is placed 3 toward -z from the third stop of the car, and not on the stop
      // itself. With fewer than three stops nothing is added to the graph.
      if (pts.size() > 2) nav.JoinNearest(nav.Add(pts[2] + Vec3{0, 0, -3}, kOutdoor), kOutdoor);
      continue;
    }
    if (IsCarPath(field)) continue;
    if (field == "ShopPayNode") {
      // The cashier queue from entry 0, inside the shop, hung on the shop's way in.
      int prev = -1;
      for (const Vec3& p : pts) {
        const int id = nav.Add(p, kInside);
        if (prev > 0) nav.Edge(prev, id);
        else nav.JoinNearest(id, kInside);
        prev = id;
      }
      continue;
    }
    // A facility list with fewer than two points has no way in and out and falls through to the
    // plain outdoor points below.
    if (IsFacilityList(field) && pts.size() >= 2) {
      const int in = nav.Add(pts[0], kJunction), out = nav.Add(pts[1], kJunction);
      ways[field] = {in, out};
      nav.JoinNearest(in, kOutdoor);
      nav.JoinNearest(out, kOutdoor);
      nav.Edge(in, out);
      nav.lineNodes.push_back(in);  // the interior hangs on the way in
      for (const Vec3& t : walkTargets[field]) nav.Edge(in, nav.Add(t, kInside));
      // The queue is a chain that starts at the way in: in to the first place, then from each
      // place to the next.
      int prev = in;
      for (size_t i = 2; i < pts.size(); ++i) {
        const int id = nav.Add(pts[i], kInside);
        nav.Edge(prev, id);
        prev = id;
      }
      // A facility written as plain points names no building, so there are no pieces to look up
      // for it.
      if (spec.is_object()) AddWalkTargets(nav, in, piecesAt[spec.at("at").get<std::string>()], mapIndex);
      // A ground's use points hang on its way in.
      for (const auto& [building, targets] : useTargets)
        if (const GF::GroundRow* g = GF::GroundOfBuilding(building); g && g->pointsName == field)
          for (const Vec3& t : targets) nav.Edge(in, nav.Add(t, kInside));
      // Where its cars park, for the maintainers who walk to a broken one.
      for (const auto& [building, stops] : carStops)
        if (const GF::GroundRow* g = GF::GroundOfBuilding(building); g && g->pointsName == field)
          for (const Vec3& t : stops) nav.Edge(in, nav.Add(t, kInside));
      continue;
    }
    for (const Vec3& p : pts) nav.JoinNearest(nav.Add(p, kOutdoor), kOutdoor);
  }
  GroundWalks(nav, mapIndex, stations, ways, points);
  // Walking staff leave their seat through a point in front of their building's door.
  for (const auto& [f, seat] : seats) {
    // Seats of one building produce the same door point, and Add returns the same node for it. The
    // search below then keeps that door from being joined to the outdoor graph again.
    const int door = nav.Add({f.at.x, 0, f.at.z - f.d / 2 - 1.5f}, kJunction);
    if (std::find(nav.lineNodes.begin(), nav.lineNodes.end(), door) == nav.lineNodes.end()) {
      nav.JoinNearest(door, kOutdoor);
      nav.lineNodes.push_back(door);
    }
    nav.Edge(door, nav.Add(seat, kInside));
  }
  // Paths relative to MapPoint: the three objects are its siblings, created under the root just
  // below. Renaming one there means changing its path here.
  mp["NpcNode"] = "../NpcNode";
  mp["StudentNode"] = "../StudentNode";
  mp["TemporaryStudentNode"] = "../TemporaryStudentNode";
  AddComponent(mapPoint, std::move(mp));

  Json root = Obj(name, {});
  AddComponent(root, Json{{"type", "Map"}, {"Buildings", "Buildings"}});
  AddChild(root, std::move(buildings));
  AddChild(root, std::move(mapPoint));
  for (const char* n : {"NpcNode", "StudentNode", "TemporaryStudentNode"}) AddChild(root, Obj(n, {}));
  Json gm = Obj("GameManager", {});
  // The mini game paths point to siblings of this object, which are added inactive further down
  // under the same names.
  AddComponent(gm, Json{{"type", "GameManager"}, {"DefaultExp", kDefaultExp[mapIndex]}, {"objMiniGame", "../MiniGame"},
                        {"objMiniGame3", "../MiniGame3"}});
  AddChild(root, std::move(gm));
  AddChild(root, Camera(src, mapIndex));
  for (const char* n : {"MiniGame", "MiniGame3"}) {
    Json o = Obj(n, {});
    o["active"] = false;
    AddChild(root, std::move(o));
  }
  AddChild(root, Scenery(src, mapIndex));

  Json scene = Json::object();
  scene["name"] = name;
  scene["objects"] = Json::array({std::move(root)});
  scene["navigation"] = Json{{"snapDistance", 1.0}, {"nodes", std::move(nav.nodes)}, {"edges", std::move(nav.edges)}};
  return scene;
}

// ---- bundles --------------------------------------------------------------------------------

Json Clip(const std::string& name, double length, bool loop) {
  return Json{{"name", name}, {"length", length}, {"loop", loop}};
}

// Sizes inside are a hundred times the world's, because the root is scaled by 0.01: a figure of
// 170 stands 1.7 high and the collider's radius of 30 becomes 0.3. The parts' positions follow the
// same scale.
Json StaffTemplate(const std::string& name) {
  // Male names have "1" after the first underscore: "laoshi_1" does, "laoshi_2" does not. It
  // decides the head colour here and the body colour as well for students.
  const bool male = name.size() > 2 && name.substr(name.find('_') + 1) == "1";
  std::string type = "Staff";
  if (name.starts_with(kReceptionistPrefix)) type = "Receptionist";
  if (name.starts_with(kSaleManPrefix)) type = "SaleMan";
  const GroundStaffKind* ground = nullptr;
  // The search does not stop at a match, so the last fitting kind is used, and its type replaces
  // the one found above. Where one prefix begins another, the longer one must come later in the
  // table.
  for (const GroundStaffKind& k : kGroundStaff)
    if (name.starts_with(k.prefix)) ground = &k;
  if (ground) type = std::string(ground->type);
  Json root = Obj(name, {}, kModelLayer);
  root["transform"]["scale"] = V(0.01, 0.01, 0.01);
  AddComponent(root, Json{{"type", type}});
  Json clips = Json::array();
  clips.push_back(Clip("idle1", 2.0, true));
  clips.push_back(Clip("idle2", 2.4, false));
  clips.push_back(Clip("sitidle1", 3.0, true));
  if (type == "Receptionist") clips.push_back(Clip("usepc2", 2.0, true));
  if (type == "SaleMan") clips.push_back(Clip("usesomething", 2.0, true));
  if (ground)
    for (std::string_view c : ground->clips)
      if (!c.empty()) clips.push_back(Clip(std::string(c), ground->clipLength, true));
  AddComponent(root, Json{{"type", "Animation"}, {"clips", std::move(clips)}});
  // Staff that do not walk get no path agent and stay where they are placed.
  if (ground && ground->walks) AddComponent(root, Json{{"type", "NavAgent"}, {"speed", 6}, {"graphMask", 3}});
  AddComponent(root, Json{{"type", "CapsuleCollider"}, {"radius", 30}, {"height", 170}, {"center", V(0, 85, 0)}});
  // Coats by trade, so staff read apart from students.
  std::string coat = "#2c3e50";
  if (name.starts_with("chushi") || name.starts_with("yisheng")) coat = "#f5f5f5";
  if (name.starts_with("qiantai") || name.starts_with("shouyinyuan")) coat = "#c0392b";
  if (name.starts_with("weixiugong")) coat = "#2f5fa8";
  if (name.starts_with("zhidaoyuan")) coat = "#e67e22";
  if (name.starts_with("laoshi")) coat = "#6d4c41";
  Json body = Obj("body", {}, kModelLayer);
  AddComponent(body, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Figure"}, {"height", 170},
                          {"color", coat}, {"headColor", male ? "#e8c39e" : "#f1d0b5"}});
  AddChild(root, std::move(body));
  Json shadow = Obj("yingzi", {0, 0.5, 0}, kModelLayer);
  AddComponent(shadow, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                            {"size", Json::array({70, 70})}, {"color", "#00000040"}});
  AddChild(root, std::move(shadow));
  return root;
}

// A passer-by or temporary student: a figure on a path agent with its clips, its shadow and the
// indicator subtree (the same tree as other/Emoji.json).
Json StudentTemplate(const std::string& name) {
  const bool male = name.size() > 2 && name.substr(name.find('_') + 1) == "1";
  Json root = Obj(name, {}, kModelLayer);
  root["transform"]["scale"] = V(0.01, 0.01, 0.01);
  AddComponent(root, Json{{"type", "NavAgent"}, {"speed", kStudentSpeed}, {"graphMask", kOutdoor}});
  AddComponent(root, Json{{"type", "AudioSource"}});  // the coins' sound at each pay-out
  Json clips = Json::array();
  for (const ClipRow& c : kStudentClips) clips.push_back(Clip(std::string(c.name), c.length, c.loop));
  AddComponent(root, Json{{"type", "Animation"}, {"clips", std::move(clips)}});
  Json body = Obj("body", {}, kModelLayer);
  AddComponent(body, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Figure"}, {"height", 165},
                          {"color", male ? "#3d7cc9" : "#d9658f"}, {"headColor", male ? "#e8c39e" : "#f1d0b5"}});
  AddChild(root, std::move(body));
  Json shadow = Obj("yingzi", {0, 0.5, 0}, kModelLayer);
  AddComponent(shadow, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "GroundQuad"},
                            {"size", Json::array({70, 70})}, {"color", "#00000040"}});
  AddChild(root, std::move(shadow));
  // The indicator's own scale of 100 cancels the root's 0.01, so its parts can be laid out in
  // world units.
  AddChild(root, IndicatorTemplate());
  return root;
}

Json WorldSprite(const std::string& name, Vec3 pos, double w, double h, const std::string& color,
                 const Json& material) {
  Json o = Obj(name, pos, kModelLayer);
  AddComponent(o, Json{{"type", "SpriteRenderer"}, {"material", material}, {"size", Json::array({R3(w), R3(h)})},
                       {"color", color}});
  return o;
}

Json WorldText(const std::string& name, Vec3 pos, double size, const std::string& color, const Json& material) {
  Json o = Obj(name, pos, kModelLayer);
  AddComponent(o, Json{{"type", "TextMesh"}, {"material", material}, {"size", R3(size)}, {"color", color}});
  return o;
}

// Sprites and texts that start invisible fade in through their material's alpha.
const Json kClear = Json{{"name", "Default"}, {"color", Json::array({1, 1, 1, 0})}};

Json Ring(const std::string& color) { return WorldSprite("ring", {}, 0.6, 0.6, color, "Ring"); }
}  // namespace

// Builds the tree and, alongside it, the component that refers to its parts: each part's field
// name is both the child's name and the path stored under that field. A renamed field thus changes
// both together. The component is added last, when its fields are complete.
Json IndicatorTemplate() {
  Json root = Obj("Emoji", {0, kIndicatorHeight, 0}, kModelLayer);
  root["transform"]["scale"] = V(100, 100, 100);  // world units under a student at 0.01
  Json fields = Json{{"type", "Emoji"}};
  for (const IndicatorPart& p : kIndicator) {
    const std::string field(p.field), color(p.color);
    switch (p.kind) {
      case IndicatorKind::Ring: {
        Json o = Obj(field, {0, 0.4, 0}, kModelLayer);
        o["active"] = false;
        AddChild(o, Ring(color));
        AddChild(root, std::move(o));
        break;
      }
      case IndicatorKind::CountdownRing: {
        Json o = Obj(field, {0.6, 0.4, 0}, kModelLayer);
        o["active"] = false;
        AddChild(o, Ring(color));
        AddChild(o, WorldSprite("icon", {}, 0.3, 0.3, color));
        AddChild(o, WorldText("time", {0, -0.45, 0}, 0.2, "#ffffff"));
        AddChild(root, std::move(o));
        break;
      }
      case IndicatorKind::Bar: {
        // Every bar at the same place: one shows at a time, after a service.
        Json o = Obj(field, {-0.5, 0, 0}, kModelLayer);
        o["active"] = false;
        AddChild(o, WorldSprite("back", {0, 0.44, 0.01}, 0.2, 0.92, "#00000080"));
        // The fill starts with height 0, so a bar that has just been shown is empty and just its
        // back is visible.
        AddChild(o, WorldSprite("bar", {0, 0.44, 0}, 0.16, 0, color));
        AddChild(root, std::move(o));
        break;
      }
      case IndicatorKind::Bubble: {
        Json o = WorldSprite(field, {0, 0.9, 0}, 1.6, 0.6, color, kClear);
        AddChild(o, WorldText("txtMsg", {0, 0, -0.01}, 0.18, "#333333", kClear));
        AddChild(root, std::move(o));
        // The bubble has a second entry for its text, one level deeper. The key is fixed, so the
        // indicator table can hold one bubble.
        fields["txtMsg"] = field + "/txtMsg";
        break;
      }
      case IndicatorKind::Icon: {
        Json o = WorldSprite(field, {0.6, 0.4, 0}, 0.3, 0.3, color);
        o["active"] = false;
        AddChild(root, std::move(o));
        break;
      }
      case IndicatorKind::Amount:
        AddChild(root, WorldText(field, {0, 0.25, 0.5}, 0.3, color, kClear));
        break;
    }
    fields[field] = field;
  }
  AddComponent(root, std::move(fields));
  return root;
}

namespace {

// Compact, with every object of the tree (an element of "objects" or "children") starting a
// line: a diff still shows which object changed, and the loader reads a third of the bytes.
void WriteCompact(const Json& j, std::string& out) {
  if (!j.is_object()) {
    out += j.dump();
    return;
  }
  out += '{';
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ',';
    first = false;
    // Goes through the JSON writer to obtain the quotes and escapes of the key.
    out += Json(it.key()).dump();
    out += ':';
    const Json& v = it.value();
    if ((it.key() == "objects" || it.key() == "children") && v.is_array() && !v.empty()) {
      out += '[';
      for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += '\n';
        WriteCompact(v[i], out);
      }
      out += ']';
    } else {
      out += v.dump();
    }
  }
  out += '}';
}

std::string Text(const Json& j) {
  std::string out;
  WriteCompact(j, out);
  return out + "\n";
}

}  // namespace

// Has to succeed before GenerateScene and GenerateBundles, which read the tables through the
// shared manager. Row and component types are registered before the loading starts. The first
// table that fails ends the work with its message in error; tables loaded before it stay loaded.
bool PrepareTables(const std::filesystem::path& contentDir, std::string& error) {
  GF::RegisterGameDataRows();
  GF::RegisterAllComponentTypes();
  GF::DataTableManager& tables = GF::DataTableManager::Instance();
  tables.SetContentRoot(contentDir);
  for (const char* t : {"Building", "Equipment", "Staff"}) {
    GF::TableLoadResult r = tables.LoadFromFile(t);
    if (!r.ok) {
      error = r.error;
      return false;
    }
  }
  return true;
}

// Returns an empty string on failure, with the map's name and the reason in error. A successful
// result ends in a newline and so is not empty, which lets the result itself tell the two apart;
// error is left untouched on success.
std::string GenerateScene(const Json& source, std::string& error) {
  try {
    return Text(BuildScene(source));
  } catch (const GenError& e) {
    error = ReadStr(source, "name", "?") + ": " + e.message;
  } catch (const std::exception& e) {
    error = ReadStr(source, "name", "?") + ": " + e.what();
  }
  return {};
}

// Maps each bundle's relative path to its text and writes nothing to disk. Without a loaded staff
// table the character files of the staff and students are missing, but the rest is still made.
std::map<std::string, std::string> GenerateBundles() {
  std::map<std::string, std::string> out;
  const auto* staff = GF::DataTableManager::Instance().GetDataTable<GF::DRStaff>();
  if (staff)
    for (const GF::DRStaff* row : staff->GetAllDataRows()) {
      // This one row names the passers-by, which become students with an indicator; the names of
      // the other rows become staff. A name that occurs twice keeps the text made last.
      if (row->Id() == kPasserByStaffRow) {
        for (const std::string& n : row->Name()) out["character/" + n + ".json"] = Text(StudentTemplate(n));
        continue;
      }
      for (const std::string& n : row->Name()) out["character/" + n + ".json"] = Text(StaffTemplate(n));
    }
  Json smoke = Obj("smoke", {});
  AddComponent(smoke, Json{{"type", "ParticleSystemMarker"}, {"duration", 3}, {"playOnAwake", true}, {"color", "#d0d0d0c0"},
                           {"size", 2}});
  out["effect/smoke.json"] = Text(smoke);
  // The pay-out sparkle over a student; the bigger one while the game is sped up.
  for (auto [name, size] : {std::pair{"getMoney", 1.5}, std::pair{"bigGetMoney", 2.5}}) {
    Json eft = Obj(name, {});
    AddComponent(eft, Json{{"type", "ParticleSystemMarker"}, {"duration", 1.5}, {"playOnAwake", true},
                           {"color", "#ffd54fe0"}, {"size", size}});
    out[std::string("effect/") + name + ".json"] = Text(eft);
  }
  // The practice vehicles' effects, made by their clip events.
  for (std::string_view name : kGroundEffects) {
    Json eft = Obj(std::string(name), {});
    AddComponent(eft, Json{{"type", "ParticleSystemMarker"}, {"duration", 2}, {"loop", true}, {"color", "#c8b08ac0"},
                           {"size", 1.2}});
    out["effect/" + std::string(name) + ".json"] = Text(eft);
  }
  // A practice car's exhaust during a drive, under its body.
  Json carSmoke = Obj("carSmoke", {});
  AddComponent(carSmoke, Json{{"type", "ParticleSystemMarker"}, {"loop", true}, {"playOnAwake", true}, {"color", "#9e9e9e90"},
                              {"size", 0.6}});
  out["effect/carSmoke.json"] = Text(carSmoke);
  out["other/Emoji.json"] = Text(IndicatorTemplate());
  // The rich visitor's car: a box body on wheels, facing +z.
  Json car = Obj("temporaryCar", {}, kModelLayer);
  Json carBody = Obj("body", {0, 0.6, 0}, kModelLayer);
  AddComponent(carBody, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Box"}, {"size", V(2.2, 1.4, 5.2)},
                             {"color", "#111111"}, {"roofColor", "#f1c40f"}});
  AddChild(car, std::move(carBody));
  out["other/temporaryCar.json"] = Text(car);
  Json noStaff = Obj("noStaff", {}, kModelLayer);
  Json pole = Obj("gan", {}, kModelLayer);
  AddComponent(pole, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Cylinder"}, {"radius", 0.05},
                          {"height", 2.2}, {"color", "#7f8c8d"}});
  AddChild(noStaff, std::move(pole));
  // The sign stands at the pole's full height of 2.2, so the two values go together.
  Json sign = Obj("pai", {0, 2.2, 0}, kModelLayer);
  AddComponent(sign, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Box"}, {"size", V(0.8, 0.8, 0.1)},
                          {"color", "#e74c3c"}, {"roofColor", "#ffffff"}});
  AddChild(noStaff, std::move(sign));
  out["other/noStaff.json"] = Text(noStaff);

  // The campus events: the god-of-wealth visitor and the pick-up items. Each is tapped through
  // a collider on the pick-up layer, so a tap on it never reaches a building behind it; a
  // pick-up's collider shares its child with the PickObj that hears the press.
  Json godman = Obj("godman", {}, kPickUpLayer);
  godman["transform"]["scale"] = V(0.01, 0.01, 0.01);
  // The paths lead to children built below under "top"; the names there must match.
  AddComponent(godman, Json{{"type", "GodMan"}, {"duration", 15}, {"delay", 3}, {"objTips", "top/tip"},
                            {"psMoney", "top/psMoney"}});
  Json clips = Json::array();
  for (auto [clip, length, loop] : {std::tuple{"caishenwalk", 1.0, true}, std::tuple{"caishenidle1", 2.0, true},
                                    std::tuple{"caishenidle2", 2.5, false}, std::tuple{"caishenthrowmoney", 1.1, false}})
    clips.push_back(Json{{"name", clip}, {"length", length}, {"loop", loop}});
  AddComponent(godman, Json{{"type", "Animation"}, {"clips", std::move(clips)}});
  AddComponent(godman, Json{{"type", "NavAgent"}, {"speed", 2.5}, {"graphMask", 1}});
  AddComponent(godman, Json{{"type", "AudioSource"}});  // the coins' sound at each throw
  AddComponent(godman, Json{{"type", "CapsuleCollider"}, {"radius", 30}, {"height", 180}, {"center", V(0, 90, 0)}});
  Json god = Obj("body", {}, kModelLayer);
  AddComponent(god, Json{{"type", "ModelRenderer"}, {"material", "Normal"}, {"shape", "Figure"}, {"height", 180},
                         {"color", "#c0392b"}, {"headColor", "#e8c39e"}});
  AddChild(godman, std::move(god));
  // World-sized parts over the head: the bobbing tip, the amount label, the money burst.
  Json top = Obj("top", {}, kModelLayer);
  // Undoes the root's 0.01, so heights such as 6 for the tip are world units above the feet.
  top["transform"]["scale"] = V(100, 100, 100);
  Json tip = Obj("tip", {0, 6, 0}, kModelLayer);
  AddComponent(tip, BoxRenderer({0.6, 0.6, 0.6}, "#f1c40f"));
  AddChild(top, std::move(tip));
  Json label = Obj("label", {0, 6.5, 0}, kModelLayer);
  AddComponent(label, Json{{"type", "TextMesh"}, {"text", ""}, {"size", 1}, {"color", "#ffd54f"}});
  AddChild(top, std::move(label));
  Json burst = Obj("psMoney", {}, kModelLayer);
  burst["active"] = false;
  AddComponent(burst, Json{{"type", "ParticleSystemMarker"}, {"duration", 2}, {"playOnAwake", true},
                           {"color", "#ffd54fe0"}, {"size", 3}});
  AddChild(top, std::move(burst));
  AddChild(godman, std::move(top));
  out["character/godman.json"] = Text(godman);
  for (const auto& [name, color] : {std::pair{"PickMoney", "#f1c40f"}, std::pair{"PickDiamond", "#3498db"},
                                    std::pair{"PickGift", "#e74c3c"}}) {
    Json pick = Obj(name, {}, kModelLayer);
    Json model = Obj("model", {0, 0.5, 0}, kModelLayer);
    AddComponent(model, BoxRenderer({1, 1, 1}, color));
    AddChild(pick, std::move(model));
    Json click = Obj("click", {0, 0.5, 0}, kPickUpLayer);
    // The tap box is 2 wide in each direction, twice the visible box, which makes a small item
    // easier to hit.
    AddComponent(click, Json{{"type", "PickObj"}});
    AddComponent(click, Json{{"type", "BoxCollider"}, {"size", V(2, 2, 2)}});
    AddChild(pick, std::move(click));
    out["event/" + std::string(name) + ".json"] = Text(pick);
  }
  return out;
}

}  // namespace scenes
