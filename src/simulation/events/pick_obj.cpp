/*
 * Remembers the parent object as the item's spot and, on destruction, hands that spot back before
 * running the callback.
 */
#include "simulation/events/pick_obj.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "simulation/campus/map_point.hpp"

namespace GF {

void PickObj::InitData(const PickEventData& data, std::function<void()> callback) {
  Data = data;
  callback_ = std::move(callback);
  eng::Transform* parent = transform().Parent();
  spot_ = parent ? &parent->gameObject() : nullptr;
}

void PickObj::OnDestroy() {
  if (MapPoint* points = MapPoint::Instance; points && spot_) points->PickUp(&spot_->transform());
  // The callback is emptied before it runs, so it cannot run twice.
  if (std::function<void()> done = std::exchange(callback_, {})) done();
}

}  // namespace GF
