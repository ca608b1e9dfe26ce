#include "LargeStack.hpp"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace LargeStack {

namespace {

// The size of the guard region below a stack of our own, and of the part of
// the gap below the ordinary stack (into which the kernel does not let it
// grow) whose faults are taken as that stack running out.
constexpr std::size_t guard_size = std::size_t{1} << 20;

// What the fault handler needs, set before the guarded call starts. Only one
// run is guarded at a time.
struct guarded_stack {
  std::uintptr_t fault_lo = 0, fault_hi = 0;
  pthread_t thread{};
  sigjmp_buf resume;
  volatile sig_atomic_t active = 0;
  struct sigaction previous {};
};
guarded_stack guarded;

void on_fault(int sig, siginfo_t *info, void *context) {
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (guarded.active && address >= guarded.fault_lo && address < guarded.fault_hi &&
      pthread_equal(pthread_self(), guarded.thread)) {
    guarded.active = 0;
    siglongjmp(guarded.resume, 1);
  }
  // Not the end of the guarded stack: a real fault, for the handler that was
  // there before, or for the default action once the faulting instruction
  // runs again.
  const struct sigaction &before = guarded.previous;
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  } else {
    signal(sig, SIG_DFL);
  }
}

// An alternate signal stack for the calling thread while it lives, so that
// the fault handler can run when the thread's own stack is exhausted. A
// thread that has one already (a sanitizer's) keeps it.
class alternate_stack {
public:
  alternate_stack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
      return;
    size_ = 256 * 1024;
    void *memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
      return;
    stack_t mine{};
    mine.ss_sp = memory;
    mine.ss_size = size_;
    if (sigaltstack(&mine, nullptr) != 0) {
      munmap(memory, size_);
      return;
    }
    memory_ = memory;
  }
  ~alternate_stack() {
    if (!memory_)
      return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory_, size_);
  }
  alternate_stack(const alternate_stack &) = delete;
  alternate_stack &operator=(const alternate_stack &) = delete;

private:
  void *memory_ = nullptr;
  std::size_t size_ = 0;
};

// Calls fn on the calling thread, whose stack ends where faults in
// [fault_lo, fault_hi) land.
outcome guarded_call(const std::function<void()> &fn, std::uintptr_t fault_lo,
                     std::uintptr_t fault_hi) {
  alternate_stack alternate;
  guarded.fault_lo = fault_lo;
  guarded.fault_hi = fault_hi;
  guarded.thread = pthread_self();
  if (sigsetjmp(guarded.resume, 1) != 0)
    return outcome::overflowed;
  guarded.active = 1;
  fn();
  guarded.active = 0;
  return outcome::returned;
}

// fn on the calling thread's own stack. The kernel refuses to grow the
// ordinary stack below its limit, and the fault then lands in the gap just
// below the lowest address the stack may reach.
outcome on_own_stack(const std::function<void()> &fn) {
  std::uintptr_t lowest = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void *address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0)
      lowest = reinterpret_cast<std::uintptr_t>(address);
    pthread_attr_destroy(&attr);
  }
  std::uintptr_t fault_lo = lowest > guard_size ? lowest - guard_size : 0;
  return guarded_call(fn, fault_lo, lowest);
}

struct job {
  const std::function<void()> *fn;
  std::uintptr_t fault_lo, fault_hi;
  outcome result;
};

void *thread_main(void *arg) {
  job &j = *static_cast<job *>(arg);
  j.result = guarded_call(*j.fn, j.fault_lo, j.fault_hi);
  return nullptr;
}

// fn on a new thread with a stack of `size` bytes of its own; false when the
// stack cannot be reserved or the thread cannot be started.
bool on_new_stack(std::size_t size, const std::function<void()> &fn, outcome &result) {
  auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  size = (size + page - 1) / page * page;
  std::size_t total = guard_size + size;
  void *memory = mmap(nullptr, total, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED)
    return false;
  auto *base = static_cast<char *>(memory);
  bool started = false;
  pthread_attr_t attr;
  if (mprotect(base + guard_size, size, PROT_READ | PROT_WRITE) == 0 &&
      pthread_attr_init(&attr) == 0) {
    job j{&fn, reinterpret_cast<std::uintptr_t>(base),
          reinterpret_cast<std::uintptr_t>(base + guard_size), outcome::returned};
    pthread_t thread;
    if (pthread_attr_setstack(&attr, base + guard_size, size) == 0 &&
        pthread_create(&thread, &attr, thread_main, &j) == 0) {
      started = true;
      pthread_join(thread, nullptr);
      result = j.result;
    }
    pthread_attr_destroy(&attr);
  }
  munmap(memory, total);
  return started;
}

} // namespace

outcome run(std::size_t size, const std::function<void()> &fn) {
  struct sigaction act {};
  act.sa_sigaction = on_fault;
  act.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&act.sa_mask);
  sigaction(SIGSEGV, &act, &guarded.previous);
  outcome result = outcome::returned;
  if (!on_new_stack(size, fn, result))
    result = on_own_stack(fn);
  sigaction(SIGSEGV, &guarded.previous, nullptr);
  return result;
}

} // namespace LargeStack
