#include "simulation/events/pick_obj.hpp"

#include <any>
#include <utility>

#include "data/records/data_manager.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/campus/map_point.hpp"

namespace GF {

eng::GameObject* PickObj::PickUpObject() const {
  eng::Transform* parent = transform().Parent();
  return parent ? &parent->gameObject() : nullptr;
}

void PickObj::InitData(const PickEventData& data, std::function<void()> callback) {
  Data = data;
  callback_ = std::move(callback);
  eng::GameObject* item = PickUpObject();
  if (!item) {
    MyDebug::LogError("'" + gameObject().Path() + "' PickObj is not on a child of its pick-up item");
    return;
  }
  eng::Transform* spot = item->transform().Parent();
  spot_ = spot ? &spot->gameObject() : nullptr;
  item->transform().SetLocalPosition({0, 0, 0});
  const AdsParameter* row = DataManager::Instance().GetAdsParameter(kLifePlacement);
  if (!row || !(row->Parameter4 > 0)) {
    MyDebug::LogError("GameData/AdsParameter.json: row 8 gives no pick-up lifetime (Parameter4); it stays until tapped");
    return;
  }
  eng::GameObject::Destroy(item, row->Parameter4);
}

void PickObj::OnMouseDown() {
  if (taken_) return;
  taken_ = true;
  if (UIManager::Instance) UIManager::Instance->OpenUI(EUITYPE::UIPickUp, MVC::Params{Data});
  if (eng::GameObject* item = PickUpObject()) eng::GameObject::Destroy(item);
}

void PickObj::OnDestroy() {
  // At scene teardown the map's points may be gone first; the callback checks its own owner.
  if (MapPoint* points = MapPoint::Instance; points && spot_) points->PickUp(&spot_->transform());
  spot_ = nullptr;
  if (std::function<void()> done = std::exchange(callback_, {})) done();
}

}  // namespace GF
