/*
 * Binds named scene references to the anchor fields and hands out random positions and pick-up
 * spots. ReadFields stores the paths found in the template, and Awake resolves them through the
 * name lookups and then builds the pick-up list from PickNode. GetPickPos marks a spot as taken
 * and PickUp frees it, so each spot obtained must be given back to be drawn again.
 */
#include "simulation/campus/map_point.hpp"

#include <string>

#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"

namespace GF {

namespace {
const bool kProcessReset = eng::AddProcessReset("MapPoint", &MapPoint::ResetInstance);
}  // namespace

// These names pair by position with the pointer array in ListField. A name added, removed or moved
// here needs the same change there, or paths would load into the wrong fields.
const std::vector<std::string_view>& MapPoint::ListFieldNames() {
  static const std::vector<std::string_view> names = {
      "EnterPos",      "BornPos",       "AIPos",         "NpcPos",          "RegistrationPos", "ToiletPos",
      "DiningHallPos", "ShopNode",      "ShopPayNode",   "Yiwushi",         "TheoryPos",       "SubjectOnePos",
      "SubjectTwoPos", "SubjectThreePos", "SubjectFourPos", "RoadRollerPos", "GarbPos",        "SlagCarPos",
      "LoaderCarPos",  "PlayGroundPos", "APathPos",      "BPathPos",        "CPathPos",        "Path",
      "TemporaryCarPos"};
  return names;
}

const std::vector<std::string_view>& MapPoint::PointFieldNames() {
  static const std::vector<std::string_view> names = {"PickNode", "GuidePos",    "GodManPos",   "GatePos",
                                                      "OutPos",   "FindNpcNode", "NpcNode",     "StudentNode",
                                                      "TemporaryStudentNode"};
  return names;
}

MapPoint::Points* MapPoint::ListField(std::string_view name) {
  Points* const fields[] = {&EnterPos,      &BornPos,         &AIPos,          &NpcPos,        &RegistrationPos,
                            &ToiletPos,     &DiningHallPos,   &ShopNode,       &ShopPayNode,   &Yiwushi,
                            &TheoryPos,     &SubjectOnePos,   &SubjectTwoPos,  &SubjectThreePos, &SubjectFourPos,
                            &RoadRollerPos, &GarbPos,         &SlagCarPos,     &LoaderCarPos,  &PlayGroundPos,
                            &APathPos,      &BPathPos,        &CPathPos,       &Path,          &TemporaryCarPos};
  const auto& names = ListFieldNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return fields[i];
  return nullptr;
}

// Works like ListField and relies on the same positional pairing, here with PointFieldNames.
eng::Ref<eng::GameObject>* MapPoint::PointField(std::string_view name) {
  eng::Ref<eng::GameObject>* const fields[] = {&PickNode,    &GuidePos, &GodManPos,   &GatePos,
                                               &OutPos,      &FindNpcNode, &NpcNode,  &StudentNode,
                                               &TemporaryStudentNode};
  const auto& names = PointFieldNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return fields[i];
  return nullptr;
}

void MapPoint::ReadFields(const eng::Json& j) {
  listRefs_.clear();
  pointRefs_.clear();
  for (std::string_view name : ListFieldNames()) {
    eng::ObjectRef ref = eng::ReadObjectRef(j, std::string(name));
    // The stored name is a view of a string literal from the static list, so it stays valid until
    // Awake uses it.
    if (!ref.Empty()) listRefs_.emplace_back(name, std::move(ref));
  }
  for (std::string_view name : PointFieldNames()) {
    eng::ObjectRef ref = eng::ReadObjectRef(j, std::string(name));
    if (!ref.Empty()) pointRefs_.emplace_back(name, std::move(ref));
  }
}

void MapPoint::Awake() {
  Instance = this;
  for (const auto& [name, ref] : listRefs_) {
    // The lookup cannot give null here, because ReadFields takes its names from the same list that
    // ListField searches.
    Points& list = *ListField(name);
    list.clear();
    for (eng::GameObject* go : eng::ResolveGroupRef(*this, ref, name)) list.emplace_back(go);
  }
  for (const auto& [name, ref] : pointRefs_) *PointField(name) = eng::ResolveObjectRef(*this, ref, name);
  // Built after the single objects are resolved, since it needs PickNode; every spot starts free.
  _DicPick.clear();
  if (PickNode)
    for (eng::Transform* spot : PickNode->transform().Children()) _DicPick.emplace_back(&spot->gameObject(), false);
}

void MapPoint::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

eng::Vec3 MapPoint::RandomPosition(const Points& list, std::string_view name) const {
  if (list.empty()) {
    MyDebug::LogError("MapPoint." + std::string(name) + " has no points");
    return {};
  }
  // The upper bound is exclusive, so the size itself is never an index. An entry whose object is
  // gone gives the zero position without a log.
  const eng::GameObject* go = list[eng::Random::Range(0, static_cast<int>(list.size()))].Get();
  return go ? go->transform().Position() : eng::Vec3{};
}

eng::Transform* MapPoint::GetPickPos() {
  int freeCount = 0;
  for (const auto& [spot, taken] : _DicPick)
    if (!taken && spot) ++freeCount;
  if (freeCount == 0) return nullptr;
  // Draws k among the free spots only, then walks to the free spot number k, counting from 0. With
  // the first of three spots taken, freeCount is 2; k = 1 passes the second spot and takes the
  // third.
  int k = eng::Random::Range(0, freeCount);
  for (auto& [spot, taken] : _DicPick) {
    if (taken || !spot) continue;
    if (k-- == 0) {
      taken = true;
      return &spot->transform();
    }
  }
  return nullptr;
}

void MapPoint::PickUp(eng::Transform* trans) {
  for (auto& [spot, taken] : _DicPick)
    if (trans && spot == &trans->gameObject()) taken = false;
}

}  // namespace GF
