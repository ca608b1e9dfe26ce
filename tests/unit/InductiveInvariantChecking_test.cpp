/*
 * Tests the inductive-invariant check of InductiveInvariantChecking, forward and backward, against
 * a region that maps each location to a Z3 formula. The fixture's region lambda reads a map filled
 * by set, records every location it is asked for, and returns false for locations without an
 * entry. verify runs fwd_verify or bwd_verify with stdout captured, turning a Sat_failure into an
 * unknown result and keeping its formulas. Each trace entry shows a location or transition, the
 * formulas given to the solver and its answer, so the expected traces fix both the order of checks
 * and where a failure stops them.
 */
#include "InductiveInvariantChecking.hpp"

#include "Automaton.hpp"
#include "Z3Helper.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Command::Expression;
using rel = Command::Predicate::op;
namespace IIC = InductiveInvariantChecking;

namespace {

ptr v(const char *name) { return var(name); }
Command::t assign(const char *x, ptr e) { return Command::Assign{x, std::move(e)}; }
Command::t guard(ptr l, rel o, ptr r) { return Command::Guard{{std::move(l), o, std::move(r)}}; }

// The automaton of locations i (initial), l and e (final) with the
// transitions i -> l by x := 0, l -> l by x := x + 1 and l -> e by x < 0.
Automaton::t counter() {
  // With the region x >= 0 at l, this automaton is forward inductive: x := 0 gives 0, adding 1
  // keeps x nonnegative, and the guard x < 0 can never hold, so e may stay false.
  return Automaton::Factory::make(
      "counter", {"x"}, "i", "e",
      {{"i", {{assign("x", cst(0)), "l"}}},
       {"l", {{assign("x", bin(v("x"), op::Add, cst(1))), "l"}, {guard(v("x"), rel::Lt, cst(0)), "e"}}}});
}

struct Outcome {
  std::string result; // "success", "failure" or "unknown: " and the reason
  std::string trace;
};

struct CheckingTest : testing::Test {
  Z3Helper::context_ptr owner = Z3Helper::mk_context({{"timeout", "10000"}});
  z3::context &ctx = *owner;
  // Named like the variables of the commands, so region formulas and command formulas speak of the
  // same constants.
  z3::expr x = Z3Helper::mk_const(ctx, "x"), y = Z3Helper::mk_const(ctx, "y"),
           z = Z3Helper::mk_const(ctx, "z");
  // Region formulas by location; some tests clear it between rows to start from false everywhere.
  std::map<std::string, z3::expr> formulas;
  // Every location passed to region, in call order, across all verifications in one test.
  std::vector<std::string> asked;
  // The formulas carried by the last Sat_failure, in the order the query listed them.
  std::vector<z3::expr> undecided;

  // Locations without a formula have the region false.
  IIC::region region = [this](const Automaton::Location::t &l) {
    // Recorded before the lookup, so locations without a formula are counted too.
    asked.push_back(l);
    auto it = formulas.find(l);
    return it == formulas.end() ? ctx.bool_val(false) : it->second;
  };

  // insert_or_assign lets a test replace a location's formula between verifications.
  void set(const std::string &l, const z3::expr &f) { formulas.insert_or_assign(l, f); }

  Outcome verify(bool forward, const Automaton::t &a, bool verbose = true) {
    Outcome o;
    // GetCapturedStdout must run on every path after CaptureStdout, which is why the exception is
    // caught here instead of escaping.
    testing::internal::CaptureStdout();
    try {
      bool ok = forward ? IIC::fwd_verify(ctx, a, region, verbose)
                        : IIC::bwd_verify(ctx, a, region, verbose);
      o.result = ok ? "success" : "failure";
    } catch (const IIC::Sat_failure &e) {
      o.result = "unknown: " + e.reason;
      undecided = e.formulas;
    }
    o.trace = testing::internal::GetCapturedStdout();
    return o;
  }
};

// The trace of the two location checks that open a verification.
std::string opening(const char *first, const char *first_query, const char *second,
                    const char *second_query) {
  // Each check prints a blank line, its heading and its query line.
  return std::string("\n") + first + "\n" + first_query + "\n\n" + second + "\n" + second_query +
         "\n";
}

} // namespace

TEST_F(CheckingTest, ForwardTraceOfAnInductiveRegion) {
  set("i", ctx.bool_val(true));
  set("l", x >= 0);
  // Forward order: the initial region must be valid, so its negation is queried, and the final
  // region must be unsatisfiable. Then each transition asks whether the source region and the
  // command allow a state outside the target region, with the assigned variables primed.
  Outcome o = verify(true, counter());
  EXPECT_EQ(o.result, "success");
  EXPECT_EQ(o.trace, "\n"
                     "Initial location (i)\n"
                     "[(not true)] : unsatisfiable.\n"
                     "\n"
                     "Final location (e)\n"
                     "[false] : unsatisfiable.\n"
                     "\n"
                     "i \u00bb x := 0 \u00bb l\n"
                     "[true, (and (= x$ 0)), (not (>= x$ 0))] : unsatisfiable.\n"
                     "\n"
                     "l \u00bb x := (x + 1) \u00bb l\n"
                     "[(>= x 0), (and (= x$ (+ x 1))), (not (>= x$ 0))] : unsatisfiable.\n"
                     "\n"
                     "l \u00bb x < 0 \u00bb e\n"
                     "[(>= x 0), (and (< x 0)), (not false)] : unsatisfiable.\n");
  // The region is asked again for every query, the source before the target.
  EXPECT_EQ(asked, (std::vector<std::string>{"i", "e", "i", "l", "l", "l", "l", "e"}));
}

TEST_F(CheckingTest, BackwardTraceOfAnInductiveRegion) {
  set("e", ctx.bool_val(true));
  set("l", x < 0);
  // Backward, the roles swap. The final region must be valid and the initial region empty. Each
  // location's incoming transitions are checked with the location's own region first and the other
  // end's region negated with the assigned variables primed.
  Outcome o = verify(false, counter());
  EXPECT_EQ(o.result, "success");
  // Locations in the order e, i, l; the incoming transitions of l from the
  // last declaration to the first.
  EXPECT_EQ(o.trace, "\n"
                     "Final location (e)\n"
                     "[(not true)] : unsatisfiable.\n"
                     "\n"
                     "Initial location (i)\n"
                     "[false] : unsatisfiable.\n"
                     "\n"
                     "e \u00ab x < 0 \u00ab l\n"
                     "[true, (and (< x 0)), (not (< x 0))] : unsatisfiable.\n"
                     "\n"
                     "l \u00ab x := (x + 1) \u00ab l\n"
                     "[(< x 0), (and (= x (+ x$ 1))), (not (< x$ 0))] : unsatisfiable.\n"
                     "\n"
                     "l \u00ab x := 0 \u00ab i\n"
                     "[(< x 0), (and (= x 0)), (not false)] : unsatisfiable.\n");
  // e and i come first, then one pair per transition: e with l for l to e, l with l for the loop,
  // and l with i for i to l.
  EXPECT_EQ(asked, (std::vector<std::string>{"e", "i", "e", "l", "l", "l", "l", "i"}));
}

TEST_F(CheckingTest, FirstFailingCheckEndsTheVerification) {
  const std::string fwd_open = opening("Initial location (i)", "[(not true)] : unsatisfiable.",
                                       "Final location (e)", "[false] : unsatisfiable.");
  struct row {
    bool forward;
    std::vector<std::pair<std::string, z3::expr>> regions;
    std::string trace;
  } rows[] = {
      {true, {}, "\nInitial location (i)\n[(not false)] : satisfiable.\n"},
      {true,
       {{"i", ctx.bool_val(true)}, {"e", ctx.bool_val(true)}},
       opening("Initial location (i)", "[(not true)] : unsatisfiable.", "Final location (e)",
               "[true] : satisfiable.")},
      {false, {}, "\nFinal location (e)\n[(not false)] : satisfiable.\n"},
      {false,
       {{"i", x >= 0}, {"e", ctx.bool_val(true)}},
       opening("Final location (e)", "[(not true)] : unsatisfiable.", "Initial location (i)",
               "[(>= x 0)] : satisfiable.")},
      // A failing transition stops the checks of its location and of all
      // later locations; a scope left pushed would make the later queries
      // unsatisfiable.
      {true,
       {{"i", ctx.bool_val(true)}, {"l", x >= 1}},
       fwd_open + "\ni \u00bb x := 0 \u00bb l\n[true, (and (= x$ 0)), (not (>= x$ 1))] : satisfiable.\n"},
      {true,
       {{"i", ctx.bool_val(true)}, {"l", x >= 0 && x <= 5}},
       fwd_open +
           "\ni \u00bb x := 0 \u00bb l\n"
           "[true, (and (= x$ 0)), (not (and (>= x$ 0) (<= x$ 5)))] : unsatisfiable.\n"
           "\nl \u00bb x := (x + 1) \u00bb l\n"
           "[(and (>= x 0) (<= x 5)), (and (= x$ (+ x 1))), (not (and (>= x$ 0) (<= x$ 5)))] "
           ": satisfiable.\n"},
      {true,
       {{"i", ctx.bool_val(true)}, {"l", ctx.bool_val(true)}},
       fwd_open + "\ni \u00bb x := 0 \u00bb l\n[true, (and (= x$ 0)), (not true)] : unsatisfiable.\n"
                  "\nl \u00bb x := (x + 1) \u00bb l\n[true, (and (= x$ (+ x 1))), (not true)] : "
                  "unsatisfiable.\n"
                  "\nl \u00bb x < 0 \u00bb e\n[true, (and (< x 0)), (not false)] : satisfiable.\n"},
  };
  // Clearing the map makes every location not listed in the row false.
  for (const auto &r : rows) {
    formulas.clear();
    for (const auto &[l, f] : r.regions)
      set(l, f);
    Outcome o = verify(r.forward, counter());
    // Every row fails, and its trace ends at the first satisfiable query. For example, with l in
    // [0, 5] the loop fails at x = 5, whose successor 6 lies outside.
    EXPECT_EQ(o.result, "failure") << r.trace;
    EXPECT_EQ(o.trace, r.trace);
  }
}

TEST_F(CheckingTest, InitialEqualToFinalNeverPasses) {
  // Forward, q's region must be both valid and unsatisfiable; backward, the same two checks run in
  // the other order, so no formula passes.
  Automaton::t a = Automaton::Factory::make("loop", {"x"}, "q", "q", {{"q", {{Command::Skip{}, "q"}}}});
  for (const z3::expr &f : {ctx.bool_val(true), ctx.bool_val(false), x >= 0})
    for (bool forward : {true, false}) {
      set("q", f);
      EXPECT_EQ(verify(forward, a).result, "failure") << f << forward;
    }
  set("q", ctx.bool_val(true));
  // With true, the initial check passes and the final check finds a model.
  EXPECT_EQ(verify(true, a).trace, opening("Initial location (q)", "[(not true)] : unsatisfiable.",
                                           "Final location (q)", "[true] : satisfiable."));
}

TEST_F(CheckingTest, OnlyAssignedVariablesArePrimed) {
  set("s", x >= 0);
  set("t", x >= 0 && y >= 0);
  set("u", y >= 0);
  struct row {
    bool forward;
    Command::t command;
    const char *other; // the location at the other end of the transition from s
    std::string trace;
  } rows[] = {
      {true, Command::Skip{}, "t",
       "\ns \u00bb skip \u00bb t\n[(>= x 0), true, (not (and (>= x 0) (>= y 0)))] : satisfiable.\n"},
      {true, guard(v("y"), rel::Gt, cst(0)), "t",
       "\ns \u00bb y > 0 \u00bb t\n"
       "[(>= x 0), (and (> y 0)), (not (and (>= x 0) (>= y 0)))] : unsatisfiable.\n"},
      {true, assign("y", v("x")), "t",
       "\ns \u00bb y := x \u00bb t\n"
       "[(>= x 0), (and (= y$ x)), (not (and (>= x 0) (>= y$ 0)))] : unsatisfiable.\n"},
      {true, assign("x", v("y")), "u",
       "\ns \u00bb x := y \u00bb u\n[(>= x 0), (and (= x$ y)), (not (>= y 0))] : satisfiable.\n"},
      {false, assign("y", v("x")), "t",
       "\ns \u00ab y := x \u00ab t\n"
       "[(>= x 0), (and (= y x)), (not (and (>= x 0) (>= y$ 0)))] : satisfiable.\n"},
      {false, assign("x", bin(v("x"), op::Add, cst(1))), "t",
       "\ns \u00ab x := (x + 1) \u00ab t\n"
       "[(>= x 0), (and (= x (+ x$ 1))), (not (and (>= x$ 0) (>= y 0)))] : satisfiable.\n"},
  };
  // One solver serves all rows. The fourth row expects a model with y negative, which the second
  // row's y > 0 would forbid, so these expectations hold only if no call's assertions carry over
  // to the next.
  z3::solver solver = Z3Helper::mk_solver(ctx);
  for (const auto &r : rows) {
    testing::internal::CaptureStdout();
    // The region of s is queried unprimed first. The region of r.other is negated with only the
    // command's assigned variables renamed, so skip and guards leave it unchanged.
    if (r.forward)
      IIC::fwd_inductive_transition(ctx, solver, region, true, "s", r.command, r.other);
    else
      IIC::bwd_inductive_transition(ctx, solver, region, true, "s", r.command, r.other);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.trace);
  }
}

TEST_F(CheckingTest, DuplicateTransitionsAreCheckedEachTime) {
  Automaton::t a = Automaton::Factory::make(
      "dup", {"x"}, "i", "e", {{"i", {{Command::Skip{}, "l"}, {Command::Skip{}, "l"}}}});
  set("i", ctx.bool_val(true));
  set("l", ctx.bool_val(true));
  const std::string check = "[true, true, (not true)] : unsatisfiable.\n";
  // Both identical transitions are checked; nothing merges them.
  Outcome fwd = verify(true, a);
  EXPECT_EQ(fwd.result, "success");
  EXPECT_EQ(fwd.trace, opening("Initial location (i)", "[(not true)] : unsatisfiable.",
                               "Final location (e)", "[false] : unsatisfiable.") +
                           "\ni \u00bb skip \u00bb l\n" + check + "\ni \u00bb skip \u00bb l\n" + check);
  set("e", ctx.bool_val(true));
  set("i", ctx.bool_val(false));
  // With i false, the first incoming transition of l already finds a model, so its duplicate is
  // never checked.
  Outcome bwd = verify(false, a);
  EXPECT_EQ(bwd.result, "failure");
  EXPECT_EQ(bwd.trace, opening("Final location (e)", "[(not true)] : unsatisfiable.",
                               "Initial location (i)", "[false] : unsatisfiable.") +
                           "\nl \u00ab skip \u00ab i\n[true, true, (not false)] : satisfiable.\n");
}

TEST_F(CheckingTest, UndecidedQueryEndsTheVerification) {
  // The solver gives up on a power and on a sum of cubes.
  z3::expr power = z3::expr(ctx, Z3_mk_power(ctx, x, y)) == 3 && x > 1;
  set("i", ctx.bool_val(true));
  set("e", power);
  // The final check is undecided, so verification ends there with a Sat_failure and no transition
  // is checked.
  Outcome final = verify(true, counter());
  EXPECT_EQ(final.result, "unknown: (incomplete (theory arithmetic))");
  EXPECT_EQ(final.trace, opening("Initial location (i)", "[(not true)] : unsatisfiable.",
                                 "Final location (e)",
                                 "[(and (= (^ x y) 3.0) (> x 1))] : unknown."));
  // The final check sends the region of e alone, so that is the single formula the failure
  // carries.
  ASSERT_EQ(undecided.size(), 1u);
  EXPECT_TRUE(z3::eq(undecided[0], power));

  ptr cube[3];
  for (int k = 0; k < 3; ++k) {
    // Picks x, y or z for k = 0, 1 and 2; cube[k] is that variable multiplied by itself twice.
    ptr a = var(std::string(1, "xyz"[k]));
    cube[k] = bin(bin(a, op::Mul, a), op::Mul, a);
  }
  // This nonlinear equation, against a region of m that requires a nonpositive variable, leaves
  // the solver undecided.
  Automaton::t a = Automaton::Factory::make(
      "cubes", {"x", "y", "z"}, "i", "e",
      {{"i", {{guard(cube[0], rel::Eq, bin(cube[1], op::Add, cube[2])), "m"}}},
       {"m", {{Command::Skip{}, "e"}}}});
  formulas.clear();
  set("i", ctx.bool_val(true));
  set("m", x <= 0 || y <= 0 || z <= 0);
  Outcome transition = verify(true, a);
  EXPECT_EQ(transition.result, "unknown: (incomplete (theory arithmetic))");
  EXPECT_EQ(transition.trace,
            opening("Initial location (i)", "[(not true)] : unsatisfiable.", "Final location (e)",
                    "[false] : unsatisfiable.") +
                "\ni \u00bb ((x * x) * x) == (((y * y) * y) + ((z * z) * z)) \u00bb m\n"
                "[true, (and (= (* x x x) (+ (* y y y) (* z z z)))), "
                "(not (or (<= x 0) (<= y 0) (<= z 0)))] : unknown.\n");
  // A transition query has three formulas: the source region, the command formula and the negated
  // target region.
  ASSERT_EQ(undecided.size(), 3u);
  EXPECT_EQ(undecided[0].to_string(), "true");
  EXPECT_EQ(undecided[2].to_string(), "(not (or (<= x 0) (<= y 0) (<= z 0)))");
}

TEST_F(CheckingTest, QuietWithoutVerbose) {
  set("i", ctx.bool_val(true));
  set("l", x >= 0);
  // With verbose false nothing is printed, whether the check succeeds or not.
  EXPECT_EQ(verify(true, counter(), false).trace, "");
  EXPECT_EQ(verify(false, counter(), false).trace, "");
  set("e", z3::expr(ctx, Z3_mk_power(ctx, x, y)) == 3 && x > 1);
  Outcome o = verify(true, counter(), false);
  // The undecided result still reaches the caller as a Sat_failure.
  EXPECT_EQ(o.result, "unknown: (incomplete (theory arithmetic))");
  EXPECT_EQ(o.trace, "");
}

TEST_F(CheckingTest, LongFormulasBreakOnlyInsideTheirBox) {
  // The backward formula of x := y / x is printed by the solver on two lines;
  // the query line breaks there and nowhere else, the second line under the
  // formula's first column.
  set("s", x >= 0);
  set("t", x >= 0);
  z3::solver solver = Z3Helper::mk_solver(ctx);
  testing::internal::CaptureStdout();
  IIC::bwd_inductive_transition(ctx, solver, region, true, "s",
                                assign("x", bin(v("y"), op::Div, v("x"))), "t");
  // The continuation is indented 11 spaces: "[" plus "(>= x 0)" plus ", " spans 11 columns, where
  // the formula's box starts.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\ns \u00ab x := (y / x) \u00ab t\n"
            "[(>= x 0), (let ((a!1 (ite (>= y 0) (div y x$) (- (div (- y) x$)))))\n"
            "           (and (not (= x$ 0)) (= x a!1))), (not (>= x$ 0))] : satisfiable.\n");
}
