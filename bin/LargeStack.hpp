// A run on a stack far larger than the process's ordinary one. The solver
// library recurses on the depth of a term while it builds, checks and prints
// it, so a deep input needs more stack than the 8 MB a process starts with.
#pragma once

#include <cstddef>
#include <functional>

namespace LargeStack {

// How a call of `run` ended.
enum class outcome {
  returned,   // fn returned
  overflowed, // fn's stack ran out; fn was abandoned where it stood
};

// Calls fn on a new thread whose stack reserves `size` bytes of address space,
// committed only as pages are touched, above a guard region that is never
// accessible. Where that much address space cannot be reserved (an
// address-space limit) or the thread cannot be started, fn runs on the calling
// thread's own stack instead. The caller waits until fn is done.
//
// When fn runs out of whichever stack it has, the fault at the end of that
// stack is caught on an alternate signal stack and fn is abandoned: nothing
// that stood on its stack is destroyed, so the caller should only report and
// end the process. Any other fault is left to the handler that was installed
// before (by default the process dies of it). One run at a time.
outcome run(std::size_t size, const std::function<void()> &fn);

} // namespace LargeStack
