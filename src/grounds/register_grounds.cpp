#include "grounds/register_grounds.hpp"

#include "engine/core/template.hpp"
#include "grounds/computers/coaches.hpp"
#include "grounds/computers/study_ground.hpp"
#include "grounds/machines/cabinets.hpp"
#include "grounds/machines/machine_ground.hpp"
#include "grounds/machines/practical_ground.hpp"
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
}

}  // namespace GF
