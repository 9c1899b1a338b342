// The procedure while a map is played: announces "InitOver" when entered and, when a change of
// map is asked for, stores the row in "NextSceneId" and goes through the transit scene.
#pragma once
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureGameMain final : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureGameMain"; }

  static inline bool m_needChangeScene = false;
  static inline int m_nextSceneId = 0;

  // Asks for the scene row sceneId; the change starts at the game-main procedure's next frame.
  // The last request before that frame wins.
  static void ChangeScene(int sceneId);

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace GF
