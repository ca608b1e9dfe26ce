// Preloaded into a run of quarn (LD_PRELOAD), this library stands between
// the program and a few calls of the solver library (check, push, pop,
// assert): it forwards every call and adds up the time spent inside. At the
// end of the process it writes to standard error one line with the number of
// checks, the seconds in each kind of call and the seconds since the process
// started.
#include <z3.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>

namespace {

using clock_type = std::chrono::steady_clock;

enum kind { Check, Push, Pop, Assert, Kinds };

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

struct totals {
  clock_type::time_point start = clock_type::now();
  clock_type::duration in[Kinds]{};
  unsigned long long checks = 0;
  ~totals() {
    std::fprintf(stderr,
                 "check-timer: checks %llu check_s %.6f push_s %.6f pop_s %.6f assert_s %.6f "
                 "whole_s %.6f\n",
                 checks, seconds(in[Check]), seconds(in[Push]), seconds(in[Pop]),
                 seconds(in[Assert]), seconds(clock_type::now() - start));
  }
};

totals &state() {
  static totals t;
  return t;
}

// Starts the clock when the library is loaded, before the program runs.
[[maybe_unused]] const bool started = (state(), true);

template <typename F> F next(const char *name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Runs one forwarded call and adds its time to its kind.
template <typename F> auto timed(kind k, F &&call) {
  auto t0 = clock_type::now();
  auto r = call();
  state().in[k] += clock_type::now() - t0;
  return r;
}

} // namespace

extern "C" {

Z3_lbool Z3_API Z3_solver_check(Z3_context c, Z3_solver s) {
  static auto f = next<Z3_lbool (*)(Z3_context, Z3_solver)>("Z3_solver_check");
  ++state().checks;
  return timed(Check, [&] { return f(c, s); });
}

void Z3_API Z3_solver_push(Z3_context c, Z3_solver s) {
  static auto f = next<void (*)(Z3_context, Z3_solver)>("Z3_solver_push");
  timed(Push, [&] { return f(c, s), 0; });
}

void Z3_API Z3_solver_pop(Z3_context c, Z3_solver s, unsigned n) {
  static auto f = next<void (*)(Z3_context, Z3_solver, unsigned)>("Z3_solver_pop");
  timed(Pop, [&] { return f(c, s, n), 0; });
}

void Z3_API Z3_solver_assert(Z3_context c, Z3_solver s, Z3_ast a) {
  static auto f = next<void (*)(Z3_context, Z3_solver, Z3_ast)>("Z3_solver_assert");
  timed(Assert, [&] { return f(c, s, a), 0; });
}

} // extern "C"
