// The desktop's libraries (the session bus, X, the mixer's decoders, fontconfig) keep state for
// the life of the process once started; while one of these is alive the leak checker of
// sanitizer builds does not count what they allocate as ours.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace fe {

struct SystemLibraryAllocations {
  SystemLibraryAllocations() {}  // user-provided: a scope guard, never an unused variable
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler disabler;
#endif
};

}  // namespace fe
