/*
 * Deals with an exception that has escaped guarded game code. HandleFault builds a ComponentFault
 * from the owner and the exception, logs it, switches the component off and last hands the fault
 * to the strict sink. That sink sits in one function-local static: SetStrict swaps it, and
 * NonStrictScope empties it for its lifetime and then puts the old one back.
 */
#include "engine/core/error_policy.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {
ErrorPolicy::StrictSink& Sink() {
  static ErrorPolicy::StrictSink sink;
  return sink;
}

// Rethrowing is the way to look inside an exception_ptr. A null pointer and a thrown value not
// derived from std::exception both end in the fallback text.
std::string MessageOf(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
  }
  return "unknown exception";
}
}  // namespace

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so the deleter must be free, not delete.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ComponentFault::Text() const {
  std::string s;
  if (!objectPath.empty()) s += "'" + objectPath + "' ";
  if (!componentType.empty()) s += componentType + ".";
  return s + hook + " threw: " + message;
}

ErrorPolicy::StrictSink ErrorPolicy::SetStrict(StrictSink sink) { return std::exchange(Sink(), std::move(sink)); }

bool ErrorPolicy::Strict() { return static_cast<bool>(Sink()); }

void ErrorPolicy::HandleFault(Object* owner, std::string_view hook, std::string_view detail, std::exception_ptr e) {
  Component* c = owner ? owner->AsComponent() : nullptr;
  // A component that already faulted was reported then; what its unwinding throws is not news.
  if (c && c->faulted_) return;
  ComponentFault fault;
  fault.hook = std::string(hook);
  if (!detail.empty()) fault.hook += " '" + std::string(detail) + "'";
  fault.message = MessageOf(e);
  if (c) {
    fault.componentType = TypeName(typeid(*c));
    if (c->owner_) fault.objectPath = c->gameObject().Path();
  } else if (auto* go = dynamic_cast<GameObject*>(owner)) {
    fault.objectPath = go->Path();
  }
  Log::Error(fault.Text() + (c ? "; the component is disabled" : "; the call is dropped"));
  if (c) {
    // Set before SetEnabled, so a second fault of this component raised while it is being disabled
    // returns at the check above.
    c->faulted_ = true;
    try {
      c->SetEnabled(false);
    } catch (...) {
      Log::Error(fault.Text() + "; its OnDisable threw too: " + MessageOf(std::current_exception()));
    }
    if (c->owner_) {
      c->StopAllCoroutines();
      c->CancelInvoke();
    }
  }
  // Calls a copy, so a sink that calls SetStrict does not destroy the function it is running in.
  if (StrictSink sink = Sink()) sink(fault);
}

NonStrictScope::NonStrictScope() : saved_(ErrorPolicy::SetStrict({})) {}

NonStrictScope::~NonStrictScope() { ErrorPolicy::SetStrict(std::move(saved_)); }

}  // namespace eng
