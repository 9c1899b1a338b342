/*
 * Moves a staff member between its starting place and a second spot, and plays command clips, as
 * notifications for its own road come in; a second staff type just fades into its run clip when
 * put to work.
 */
#include "grounds/manoeuvre/road_coach.hpp"

#include "engine/anim/animation.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"

namespace GF {

void Cocah4Two::Start() {
  Staff::Start();
  bornPos = transform().Position();
  path[0] = bornPos;
  path[1] = bornPos + kTurn;
  Staff::Work();
  PlayClip("idle1");
}

std::vector<std::string> Cocah4Two::ListNotificationInterests() {
  return {MSG::A11, MSG::A12, MSG::A13, MSG::A14, MSG::B11, MSG::B12,
          MSG::B13, MSG::B14, MSG::C11, MSG::C12, MSG::C13, MSG::C14};
}

void Cocah4Two::HandleNotification(const MVC::INotification& n) {
  // "MSG_" + road letter + "1" + step.
  const std::string& name = n.Name();
  if (name.size() != 7) return;
  // Letters map to roads from 1: "MSG_B13" gives 2, and its last character, 3, plays "command2".
  if (name[4] - 'A' + 1 != roadIndex) return;
  switch (name[6]) {
    case '1':
      return PlayClip("command1");
    case '2':
      return Run(bornPos + kOut);
    case '3':
      return PlayClip("command2");
    case '4':
      return Run(bornPos);
    default:
      return;
  }
}

// Starts from the current position, so an order that arrives mid-run takes over smoothly once the
// old tween is killed. The middle point, path[1], stays as Start set it, for both directions.
void Cocah4Two::Run(eng::Vec3 to) {
  PlayClip("run");
  path[0] = transform().Position();
  path[2] = to;
  eng::PathOptions options;
  options.type = eng::PathType::CatmullRom;
  options.faceAlongPath = true;
  eng::Tweens::Kill(&transform());
  eng::Ref<Cocah4Two> self(this);
  eng::Tweens::Path(transform(), {path[0], path[1], path[2]}, 1, options)
      .SetEase(eng::Ease::Linear)
      .OnComplete([self] {
        Cocah4Two* c = self.GetLive();
        if (!c || !c->IsActiveAndEnabled()) return;
        c->PlayClip("idle1");
        c->transform().SetLocalEulerAngles({0, 150, 0});
      });
}

void Cocah4Three::Work() {
  Staff::Work();
  if (eng::Animation* a = m_Anim.GetLive()) a->CrossFade("run");
}

}  // namespace GF
