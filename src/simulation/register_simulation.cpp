/*
 * Enters the simulation's component classes in the global registry, each under a text name spelled
 * like its class. It has to run before anything looks up one of these components by name. Shared
 * bases such as ToiletStation are not entered; the classes derived from them are.
 */
#include "simulation/register_simulation.hpp"

#include "engine/core/template.hpp"
#include "simulation/camera/camera_control.hpp"
#include "simulation/camera/fountain.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/lilun.hpp"
#include "simulation/facilities/registration.hpp"
#include "simulation/events/god_man.hpp"
#include "simulation/events/god_man_item.hpp"
#include "simulation/events/god_man_spine.hpp"
#include "simulation/events/normal_event_item.hpp"
#include "simulation/facilities/dining_hall.hpp"
#include "simulation/facilities/medical.hpp"
#include "simulation/facilities/shop.hpp"
#include "simulation/facilities/toilet.hpp"
#include "simulation/events/pick_obj.hpp"
#include "simulation/staff/eft_contral.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/emoji.hpp"
#include "simulation/students/student.hpp"

namespace GF {

void RegisterSimulationComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<Map>("Map");
  r.Register<Building>("Building");
  r.Register<Equipment>("Equipment");
  r.Register<Staff>("Staff");
  // Receptionist and SaleMan need their own entries beside Staff because each overrides Work with
  // a different clip; a piece registered as plain Staff would only stop idling.
  r.Register<Receptionist>("Receptionist");
  r.Register<SaleMan>("SaleMan");
  r.Register<EftContral>("EftContral");
  r.Register<GameManager>("GameManager");
  r.Register<MapPoint>("MapPoint");
  r.Register<Student>("Student");
  r.Register<Emoji>("Emoji");
  r.Register<Registration>("Registration");
  r.Register<Registration_OfficeTable>("Registration_OfficeTable");
  r.Register<Registration_Chair>("Registration_Chair");
  r.Register<Lilun>("Lilun");
  r.Register<Lilun_Platform>("Lilun_Platform");
  r.Register<Lilun_Chair>("Lilun_Chair");
  r.Register<PickObj>("PickObj");
  r.Register<GodMan>("GodMan");
  r.Register<GodManSpine>("GodManSpine");
  r.Register<GodManItem>("GodManItem");
  r.Register<NormalEventItem>("NormalEventItem");
  r.Register<CameraControl>("CameraControl");
  // Service facilities.
  r.Register<DiningHall>("DiningHall");
  r.Register<DiningHall_Counter>("DiningHall_Counter");
  r.Register<DiningHall_Table>("DiningHall_Table");
  r.Register<Toilet>("Toilet");
  // The men's and women's classes add nothing to their base, yet Toilet::Collect tells the sides
  // apart by type alone. Binding a name to the wrong class would move its stations to the other
  // side.
  r.Register<Toilet_Man>("Toilet_Man");
  r.Register<Toilet_Woman>("Toilet_Woman");
  r.Register<Toilet_Washing>("Toilet_Washing");
  r.Register<Shop>("Shop");
  // The same text stands in kShop.stationType, so a rename has to cover both places. Shop::Collect
  // finds shelves and the cashier by class.
  r.Register<Shop_Sell>("Shop_Sell");
  r.Register<Shop_Cashier>("Shop_Cashier");
  r.Register<Medical>("Medical");
  r.Register<Medical_Table>("Medical_Table");
  r.Register<Medical_Chair>("Medical_Chair");
  r.Register<Medical_Bed>("Medical_Bed");
  r.Register<Fountain>("Fountain");
  r.Register<EventTrigger>("EventTrigger");
}

}  // namespace GF
