// Common ground of the two procedures that change scenes (the map change and its transit through
// "Temp"): each unloads every loaded scene, restores the normal game speed, loads one scene with
// itself as user data and goes on once that scene has loaded; a failed load keeps it current.
#pragma once
#include <string>

#include "framework/startup/procedure_fsm.hpp"
#include "framework/startup/procedure_scene_watch.hpp"

namespace GF {

class SceneLoadingProcedure : public ProcedureBase {
 public:
  bool m_IsChangeSceneComplete = false;

 protected:
  // Forgets an earlier load; call first on entering.
  void ClearSceneLoad();
  // Follows the scene events, unloads every loaded scene and resets the game speed; false (logged)
  // without a scene component, and then nothing will load.
  bool UnloadAllScenes(const std::string& nextScene);
  // Loads the scene of that name with priority 100.
  void LoadScene(const std::string& sceneName);
  // The procedure to go on to once the scene has loaded.
  virtual void GoOn(ProcedureFsm& fsm) = 0;

  void OnUpdate(ProcedureFsm& fsm, float elapseSeconds, float realElapseSeconds) override;
  void OnLeave(ProcedureFsm& fsm, bool isShutdown) override;

 private:
  ProcedureSceneWatch watch_{*this};
};

}  // namespace GF
