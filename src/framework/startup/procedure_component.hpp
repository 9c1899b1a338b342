// The framework's procedure component: owns the procedure state machine, starts it at the
// entrance procedure before the first frame and runs the current procedure every frame.
// In a template: {"type": "ProcedureComponent", "availableProcedures": ["ProcedureLaunch", ...],
// "entranceProcedure": "ProcedureLaunch"}, names from the procedure registry.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "framework/startup/procedure_fsm.hpp"

namespace GF {

class ProcedureComponent : public eng::Component {
 public:
  // Procedure types that templates may name.
  template <class T>
  static void RegisterProcedureType(const std::string& name) {
    RegisterType(name, {[](ProcedureFsm& f) { f.Add(std::make_unique<T>()); }, [](ProcedureFsm& f) { return f.Start<T>(); }});
  }
  static bool IsProcedureType(const std::string& name);

  ProcedureFsm& Fsm() { return fsm_; }
  ProcedureBase* CurrentProcedure() const { return fsm_.Current(); }

  template <class T>
  T& AddProcedure() {
    return fsm_.Add(std::make_unique<T>());
  }
  template <class T>
  void SetEntrance() {
    startEntrance_ = [](ProcedureFsm& f) { return f.Start<T>(); };
  }

  void ReadFields(const eng::Json& fields);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct TypeEntry {
    std::function<void(ProcedureFsm&)> add;
    std::function<bool(ProcedureFsm&)> start;
  };
  static std::map<std::string, TypeEntry>& Types();
  static void RegisterType(const std::string& name, TypeEntry entry);
  static const TypeEntry* FindType(const std::string& name);

  ProcedureFsm fsm_;
  std::function<bool(ProcedureFsm&)> startEntrance_;
};

}  // namespace GF
