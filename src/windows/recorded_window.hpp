// Windows that for now only keep the parameters they were opened with, so the map's taps can
// be followed until the windows proper arrive.
#pragma once
#include <vector>

#include "framework/hub/notification.hpp"
#include "framework/windows/ui_base.hpp"

namespace GF {

class RecordedWindow : public UIBase {
 public:
  // The parameters of every Init, oldest first.
  std::vector<MVC::Params> opened;
  void Init(const MVC::Params& param) override { opened.push_back(param); }
};

// The build window of an unbuilt building: [building].
class UIBuild : public RecordedWindow {};
// The level-up window: [building] or [building, equipment, 1].
class UIEquipmentLevelUp : public RecordedWindow {};
// The reward window of a pick-up: [PickEventData].
class UIPickUp : public RecordedWindow {};

}  // namespace GF
