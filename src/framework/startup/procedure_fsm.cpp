/*
 * Runs one procedure at a time out of a list it owns, found by type. A change leaves the old
 * procedure and enters the new one within the same call, while Update only drives whichever is
 * current. After Shutdown the machine cannot be started again.
 */
#include "framework/startup/procedure_fsm.hpp"

#include <stdexcept>

namespace GF {

ProcedureFsm::~ProcedureFsm() { Shutdown(); }

void ProcedureFsm::AddProcedure(std::type_index type, std::unique_ptr<ProcedureBase> procedure) {
  if (!procedure) throw std::invalid_argument("ProcedureFsm: a procedure must not be null");
  if (Find(type)) throw std::invalid_argument(std::string("ProcedureFsm: procedure added twice: ") + procedure->Name());
  // Stored before OnInit, so the procedure can already find itself by type there.
  procedures_.emplace_back(type, std::move(procedure));
  procedures_.back().second->OnInit(*this);
}

ProcedureBase* ProcedureFsm::Find(std::type_index type) const {
  for (const auto& [t, p] : procedures_)
    if (t == type) return p.get();
  return nullptr;
}

bool ProcedureFsm::StartWith(ProcedureBase* entrance) {
  if (!entrance || current_ || shutDown_) return false;
  current_ = entrance;
  currentTime_ = 0;
  if (observer_) observer_(nullptr, *entrance);
  entrance->OnEnter(*this);
  return true;
}

void ProcedureFsm::ChangeTo(ProcedureBase* next, const char* typeName) {
  if (!current_) throw std::logic_error("ProcedureFsm: ChangeState before Start");
  if (!next) throw std::logic_error(std::string("ProcedureFsm: no such procedure: ") + typeName);
  ProcedureBase* from = current_;
  // The old procedure is still current while it leaves; the new one is current before OnEnter, so
  // a further change made there leaves the right one.
  from->OnLeave(*this, false);
  current_ = next;
  currentTime_ = 0;
  if (observer_) observer_(from, *next);
  next->OnEnter(*this);
}

void ProcedureFsm::Update(float elapseSeconds, float realElapseSeconds) {
  if (!current_) return;
  currentTime_ += elapseSeconds;
  current_->OnUpdate(*this, elapseSeconds, realElapseSeconds);
}

void ProcedureFsm::Shutdown() {
  if (shutDown_) return;
  // Set first, so a nested or repeated call, such as the destructor's, returns at once.
  shutDown_ = true;
  if (current_) current_->OnLeave(*this, true);
  current_ = nullptr;
  for (auto& [t, p] : procedures_) p->OnDestroy(*this);
  procedures_.clear();
}

std::optional<int> ProcedureFsm::GetInt(const std::string& name) const {
  auto it = ints_.find(name);
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

}  // namespace GF
