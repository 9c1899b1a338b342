// The map's anchor points: per facility a list whose entry 0 is the way in, entry 1 the way out and
// the rest the queue places, front first; street and campus points; the pick-up spots; the parents
// of new actors. Every field is a reference into the scene: a list is a group of point objects.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace GF {

class MapPoint : public eng::Component {
 public:
  using Points = std::vector<eng::Ref<eng::GameObject>>;

  // The anchor set of the loaded map; null when there is none.
  static inline MapPoint* Instance = nullptr;

  Points EnterPos, BornPos, AIPos, NpcPos;
  Points RegistrationPos, ToiletPos, DiningHallPos, ShopNode, ShopPayNode, Yiwushi, TheoryPos;
  Points SubjectOnePos, SubjectTwoPos, SubjectThreePos, SubjectFourPos;
  Points RoadRollerPos, GarbPos, SlagCarPos, LoaderCarPos, PlayGroundPos;
  Points APathPos, BPathPos, CPathPos, Path, TemporaryCarPos;

  eng::Ref<eng::GameObject> PickNode, GuidePos, GodManPos, GatePos, OutPos, FindNpcNode;
  eng::Ref<eng::GameObject> NpcNode, StudentNode, TemporaryStudentNode;

  // Every child of PickNode with its taken flag, in child order.
  std::vector<std::pair<eng::Ref<eng::GameObject>, bool>> _DicPick;

  // The world position of a uniformly drawn entry (zero, with an error log, when the list is empty).
  eng::Vec3 GetEnterPos() const { return RandomPosition(EnterPos, "EnterPos"); }
  eng::Vec3 GetBornPos() const { return RandomPosition(BornPos, "BornPos"); }
  eng::Vec3 GetAIPos() const { return RandomPosition(AIPos, "AIPos"); }
  eng::Vec3 GetNpcPos() const { return RandomPosition(NpcPos, "NpcPos"); }

  // A spot drawn uniformly among the free ones, now taken; null when every spot is taken.
  eng::Transform* GetPickPos();
  // Frees the spot (a spot that is not a pick-up spot is ignored).
  void PickUp(eng::Transform* trans);

  // The names of the list fields and of the single-object fields, as the scene spells them.
  static const std::vector<std::string_view>& ListFieldNames();
  static const std::vector<std::string_view>& PointFieldNames();
  Points* ListField(std::string_view name);
  eng::Ref<eng::GameObject>* PointField(std::string_view name);

  // Template fields: one path per list (a group of point objects) and per single object; an absent
  // field leaves it unset.
  void ReadFields(const eng::Json& j);

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::Vec3 RandomPosition(const Points& list, std::string_view name) const;
  std::vector<std::pair<std::string_view, eng::ObjectRef>> listRefs_, pointRefs_;
};

}  // namespace GF
