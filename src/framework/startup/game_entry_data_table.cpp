/*
 * Listens to one table manager at a time and fires its load results again through the event
 * component. Awake starts the listening, SetManager moves it to another manager, and OnDestroy
 * ends it.
 */
#include "framework/startup/game_entry_data_table.hpp"

#include "framework/startup/game_entry_event.hpp"

namespace GF {

void DataTableComponent::SetManager(DataTableManager* manager) {
  // The old listeners go before manager_ changes, and Listen follows it because it asks Manager()
  // whom to attach to.
  StopListening();
  manager_ = manager;
  Listen();
}

void DataTableComponent::SetEventComponent(EventComponent* events) { events_ = events; }

void DataTableComponent::Awake() { Listen(); }

void DataTableComponent::OnDestroy() { StopListening(); }

void DataTableComponent::Listen() {
  if (listening_) return;
  DataTableManager& m = Manager();
  eng::Ref<DataTableComponent> self(this);
  successId_ = m.AddLoadSuccessListener([self](const LoadDataTableSuccessEventArgs& e) {
    if (DataTableComponent* me = self.Get(); me && me->events_) me->events_->Fire(e);
  });
  failureId_ = m.AddLoadFailureListener([self](const LoadDataTableFailureEventArgs& e) {
    if (DataTableComponent* me = self.Get(); me && me->events_) me->events_->Fire(e);
  });
  // Remembers the manager that issued the two ids, since they must be removed from that same one.
  listening_ = &m;
}

void DataTableComponent::StopListening() {
  if (!listening_) return;
  listening_->RemoveListener(successId_);
  listening_->RemoveListener(failureId_);
  listening_ = nullptr;
}

}  // namespace GF
