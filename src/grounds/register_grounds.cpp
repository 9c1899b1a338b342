/*
 * Fills the global component registry with the ground types, so that they can be found by type
 * name. Each entry ties a string to a C++ class, and the call has to run before anything looks
 * these names up.
 */
#include "grounds/register_grounds.hpp"

#include "engine/core/template.hpp"
#include "grounds/breakdown/garage.hpp"
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/machines/cabinets.hpp"
#include "grounds/machines/machine_ground.hpp"
#include "grounds/machines/practical_ground.hpp"
#include "grounds/manoeuvre/road_coach.hpp"
#include "grounds/manoeuvre/subject_two.hpp"
#include "grounds/motorcycle/moto.hpp"
#include "grounds/road/subject_three.hpp"

namespace GF {

// A new ground component needs its header included above and a line here.
void RegisterGroundsComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<SubjectOne>("SubjectOne");
  r.Register<SubjectFour>("SubjectFour");
  r.Register<SubjectOne_Computer>("SubjectOne_Computer");
  r.Register<SubjectFour_Computer>("SubjectFour_Computer");
  r.Register<SubjectOne_Platform>("SubjectOne_Platform");
  r.Register<SubjectFour_Platform>("SubjectFour_Platform");
  // The strings are lookup keys. Spellings such as Coach, Cocah, Carage and Garage stand side by
  // side, so a tidied key is a different key for whatever uses the old one.
  r.Register<Coach4One>("Coach4One");
  r.Register<Cocah4Four>("Cocah4Four");
  r.Register<Moto>("Moto");
  r.Register<Moto_Moto>("Moto_Moto");
  r.Register<Staff_Moto>("Staff_Moto");
  r.Register<S3YLJ>("S3YLJ");
  r.Register<S3WJJ>("S3WJJ");
  r.Register<S3ZTC>("S3ZTC");
  r.Register<S3ZZJ>("S3ZZJ");
  r.Register<Yaluji_Yaluji>("Yaluji_Yaluji");
  r.Register<Wajueji_Wajueji>("Wajueji_Wajueji");
  r.Register<Zhangtuche_ZhangtuChe>("Zhangtuche_ZhangtuChe");
  r.Register<Zhangzaiji_Zhuangzaiji>("Zhangzaiji_Zhuangzaiji");
  r.Register<YalujiEvent>("YalujiEvent");
  r.Register<WajuejiEvent>("WajuejiEvent");
  r.Register<ZhangtucheEvent>("ZhangtucheEvent");
  r.Register<ZhangzaijiEvent>("ZhangzaijiEvent");
  r.Register<S3_Gongjugui>("S3_Gongjugui");
  r.Register<S3Staff>("S3Staff");
  r.Register<S3SC>("S3SC");
  r.Register<Shicao_che>("Shicao_che");
  r.Register<ShicaoEvent>("ShicaoEvent");
  r.Register<SubjectTwo>("SubjectTwo");
  r.Register<SubjectTwo_Car>("SubjectTwo_Car");
  // The three road classes are listed but not their base SubjectTwoRoad, which is abstract and
  // cannot be created.
  r.Register<SubjectTwo_OneRoad>("SubjectTwo_OneRoad");
  r.Register<SubjectTwo_TwoRoad>("SubjectTwo_TwoRoad");
  r.Register<SubjectTwo_ThreeRoad>("SubjectTwo_ThreeRoad");
  // SubjectTwoRoad casts its staff to Cocah4Two, so a coach must be of this type to serve a road.
  r.Register<Cocah4Two>("Cocah4Two");
  r.Register<Cocah4Three>("Cocah4Three");
  r.Register<SubjectThree>("SubjectThree");
  r.Register<SubjectThree_Car>("SubjectThree_Car");
  r.Register<SubjectThree_Pole>("SubjectThree_Pole");
  r.Register<Carage>("Carage");
  r.Register<Carage_Chair>("Carage_Chair");
  r.Register<Carage_Upkeep>("Carage_Upkeep");
  r.Register<Garage_Engine>("Garage_Engine");
  r.Register<Garage_Metal>("Garage_Metal");
  r.Register<Carage_Paint>("Carage_Paint");
  r.Register<Garage_Wheel>("Garage_Wheel");
  r.Register<Maintainer>("Maintainer");
  r.Register<CarEmoji>("CarEmoji");
}

}  // namespace GF
