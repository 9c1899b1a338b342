// An upgradeable station, seat, vehicle or device of a building: one child model per level, its
// properties per level (plus those of linked pieces), its price list, the highlight of the
// level-up window, and the staff actor hired for it.
#pragma once
#include <string>
#include <vector>

#include "data/tables/default_building_data.hpp"
#include "data/tables/property_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "framework/hub/component_ex.hpp"
#include "simulation/campus/multicast.hpp"
#include "simulation/campus/object_refs.hpp"

namespace eng {
class GameObject;
class Renderer;
}  // namespace eng

namespace GF {

class Building;
class DREquipment;
class Staff;
struct StaffData;

class Equipment : public ComponentEx {
 public:
  static constexpr float kSmokeSeconds = 3;

  const DREquipment* Data = nullptr;
  int Level = 0;
  eng::Ref<Building> m_Building;
  DefaultEquipmentData m_DefaultEquipmentData;
  int Index = 0;
  std::string GUID;
  eng::Ref<eng::GameObject> ObjCur;
  bool IsMaxLevel = false;
  std::vector<eng::Ref<Equipment>> m_LinkEquipments;
  eng::Ref<Equipment> DependencyEquipment;
  eng::Ref<GF::Staff> Staff;
  eng::Ref<eng::GameObject> objStaff;
  bool IsWork = false;
  Multicast LevelUpBrforeCallback;
  Multicast LevelUpCallback;
  Multicast StaffAction;
  std::vector<eng::Ref<eng::Renderer>> renderers;
  eng::Ref<eng::GameObject> objNoStaff;

  // Set-up by the building; false (logged) when the piece has no equipment row.
  bool InitData(Building& building, const DefaultEquipmentData& entry);
  void LinkData();
  void SetLinkData(Equipment& other);

  int MaxLevel() const;
  const PropertyData& GetPropertyData() const;
  // The price of the next level; 0 at the maximum level.
  int GetCost() const;
  // The first entry of that index in level-table entry level; 0 when there is none.
  int GetProperty(int index, int level) const;
  // The own value of the index plus every such value of the built linked pieces.
  int GetCurPropertyWithLink(int index) const;

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;
  virtual void OnFocus(bool isFocus);
  // Buys the next level; refused (logged) at the maximum level.
  virtual void LevelUp();

  void LoadStaff();
  void LoadNoStaffPlane();

  // Template field: "objNoStaff", the path of a staff-wanted marker placed in the scene (optional).
  void ReadFields(const eng::Json& j);

 private:
  // The stored record placed as this piece's actor; null (logged, marker shown) when the record
  // or its template cannot be read. changeScale: local scale 0.01 instead of the template's
  // world size.
  GF::Staff* PlaceStaff(bool changeScale);
  void ChangeStaff();
  void CollectRenderers();
  eng::Vec3 SmokePosition() const;

  ObjectRef noStaffRef_;
};

}  // namespace GF
