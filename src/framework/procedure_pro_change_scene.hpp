// The transit of a map change: unloads every scene, loads the empty scene "Temp" and goes back to
// the scene change, which then loads the row in "NextSceneId".
#pragma once
#include "framework/procedure_fsm.hpp"
#include "framework/procedure_scene_watch.hpp"

namespace GF {

class ProcedureProChangeScene final : public ProcedureBase {
 public:
  static constexpr const char* kTransitScene = "Temp";
  const char* Name() const override { return "ProcedureProChangeScene"; }
  bool m_IsChangeSceneComplete = false;

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(ProcedureFsm& fsm, bool isShutdown) override;

 private:
  ProcedureSceneWatch watch_{*this};
};

}  // namespace GF
