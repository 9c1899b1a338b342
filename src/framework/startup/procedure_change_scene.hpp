// Unloads the loaded scenes and loads the scene of the "Scene" row in "NextSceneId", setting the
// map index from the scene's name; then goes on to the game-main procedure.
#pragma once
#include <string>

#include "framework/startup/procedure_scene_loading.hpp"

namespace GF {

class ProcedureChangeScene final : public SceneLoadingProcedure {
 public:
  const char* Name() const override { return "ProcedureChangeScene"; }

  // The map index a scene's asset name stands for: "Map1" 0, "Map2" 1, "Map3" 2, tested in that
  // order; current when the name holds none of them.
  static int SceneIndexOf(const std::string& assetName, int current);

 protected:
  void OnEnter(ProcedureFsm& fsm) override;
  void GoOn(ProcedureFsm& fsm) override;
};

}  // namespace GF
