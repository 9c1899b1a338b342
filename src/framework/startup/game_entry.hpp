// The framework entry of the launcher: class-wide access to the framework components. It finds
// them on its object and below when it is created and forgets them when it is destroyed.
#pragma once
#include "engine/core/component.hpp"

namespace GF {

class BaseComponent;
class ConfigComponent;
class DataTableComponent;
class EventComponent;
class ProcedureComponent;
class ResourceComponent;
class SceneComponent;

class GameEntry : public eng::Component {
 public:
  static BaseComponent* Base() { return s_.base; }
  static ConfigComponent* Config() { return s_.config; }
  static DataTableComponent* DataTable() { return s_.dataTable; }
  static EventComponent* Event() { return s_.event; }
  static ProcedureComponent* Procedure() { return s_.procedure; }
  static ResourceComponent* Resource() { return s_.resource; }
  static SceneComponent* Scene() { return s_.scene; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Components {
    BaseComponent* base = nullptr;
    ConfigComponent* config = nullptr;
    DataTableComponent* dataTable = nullptr;
    EventComponent* event = nullptr;
    ProcedureComponent* procedure = nullptr;
    ResourceComponent* resource = nullptr;
    SceneComponent* scene = nullptr;
    const GameEntry* owner = nullptr;
  };
  static Components s_;
};

}  // namespace GF
