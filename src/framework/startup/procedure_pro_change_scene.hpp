// The transit of a map change: unloads every scene, loads the empty scene "Temp" and goes back to
// the scene change, which then loads the row in "NextSceneId".
#pragma once
#include "framework/startup/procedure_scene_loading.hpp"

namespace GF {

class ProcedureProChangeScene final : public SceneLoadingProcedure {
 public:
  static constexpr const char* kTransitScene = "Temp";
  const char* Name() const override { return "ProcedureProChangeScene"; }

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void GoOn(ProcedureFsm& fsm) override;
};

}  // namespace GF
