// The framework's data-table component: the game's table set (DataTableManager) with its load
// results passed on through the event component, so procedures subscribe in one place.
#pragma once
#include "data/tables/data_table_manager.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace GF {

class EventComponent;

class DataTableComponent : public eng::Component {
 public:
  // The process's tables unless another set is given (tests).
  DataTableManager& Manager() const { return manager_ ? *manager_ : DataTableManager::Instance(); }
  void SetManager(DataTableManager* manager);
  void SetEventComponent(EventComponent* events);

  template <class T>
  const DataTable<T>* GetDataTable(std::string_view name = "") const {
    return Manager().GetDataTable<T>(name);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Listen();
  void StopListening();

  DataTableManager* manager_ = nullptr;
  DataTableManager* listening_ = nullptr;
  int successId_ = 0, failureId_ = 0;
  eng::Ref<EventComponent> events_;
};

}  // namespace GF
