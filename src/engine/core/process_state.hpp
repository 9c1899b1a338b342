// Process-wide state (class-wide instances, installed services, caches) registers here how to
// go back to its starting state, so a test program can begin every test from a clean process
// without each fixture knowing every singleton. Main thread only.
#pragma once

namespace eng {

using ProcessResetHook = void (*)();

// Registers a hook once per name; meant for a namespace-scope initialiser in the owner's .cpp:
//   const bool kReset = eng::AddProcessReset("Union", &Union::Reset);
bool AddProcessReset(const char* name, ProcessResetHook hook);

// Runs every registered hook, in registration order.
void ResetProcessState();

}  // namespace eng
