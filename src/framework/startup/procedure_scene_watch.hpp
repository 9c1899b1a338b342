// The four scene-load events a scene-changing procedure listens to while it is current: it logs
// them and remembers when the scene it asked for has loaded.
#pragma once
#include <vector>

#include "framework/startup/game_entry_event.hpp"
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureSceneWatch {
 public:
  explicit ProcedureSceneWatch(const ProcedureBase& owner) : owner_(owner) {}
  ~ProcedureSceneWatch() { Stop(); }

  void Start();
  void Stop();
  bool Loaded() const { return loaded_; }
  void Clear() { loaded_ = false; }

 private:
  const ProcedureBase& owner_;
  std::vector<EventComponent::Token> tokens_;
  bool loaded_ = false;
};

}  // namespace GF
