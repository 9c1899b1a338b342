#include "grounds/register_grounds.hpp"

#include "engine/core/template.hpp"
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/motorcycle/moto.hpp"

namespace GF {

void RegisterGroundsComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Global();
  r.Register<SubjectOne>("SubjectOne");
  r.Register<SubjectFour>("SubjectFour");
  r.Register<SubjectOne_Computer>("SubjectOne_Computer");
  r.Register<SubjectFour_Computer>("SubjectFour_Computer");
  r.Register<SubjectOne_Platform>("SubjectOne_Platform");
  r.Register<SubjectFour_Platform>("SubjectFour_Platform");
  r.Register<Coach4One>("Coach4One");
  r.Register<Cocah4Four>("Cocah4Four");
  r.Register<Moto>("Moto");
  r.Register<Moto_Moto>("Moto_Moto");
  r.Register<Staff_Moto>("Staff_Moto");
}

}  // namespace GF
