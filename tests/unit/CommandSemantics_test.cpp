/*
 * Checks how CommandSemantics turns commands into Z3 formulas. fwd_formula and bwd_formula each
 * return a formula together with the list of assigned variables. expr_to_z3_expr returns an
 * expression's term along with the side conditions its divisions need, and formula_of_guard
 * handles predicates. The fixture owns one Z3 context with a timeout and answers satisfiability
 * through a fresh solver for each query. Expected formulas are compared as Z3 prints them, so the
 * conjunct order and the let-bound names a!1 are part of what is tested.
 */
#include "CommandSemantics.hpp"

#include "Z3Helper.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Command::Expression;
using rel = Command::Predicate::op;
namespace CS = CommandSemantics;

namespace {

ptr v(const char *name) { return var(name); }
ptr add(ptr a, ptr b) { return bin(std::move(a), op::Add, std::move(b)); }
ptr sub(ptr a, ptr b) { return bin(std::move(a), op::Sub, std::move(b)); }
ptr mul(ptr a, ptr b) { return bin(std::move(a), op::Mul, std::move(b)); }
ptr div(ptr a, ptr b) { return bin(std::move(a), op::Div, std::move(b)); }
Command::t assign(const char *x, ptr e) { return Command::Assign{x, std::move(e)}; }
Command::t guard(ptr l, rel o, ptr r) { return Command::Guard{{std::move(l), o, std::move(r)}}; }

struct CommandSemanticsTest : testing::Test {
  // The context owns every term and ctx refers into it. Because owner is declared first it is
  // initialized first, and it must outlive every expression the test makes. Z3 reads the timeout
  // parameter in milliseconds.
  Z3Helper::context_ptr owner = Z3Helper::mk_context({{"timeout", "10000"}});
  z3::context &ctx = *owner;

  bool has_model(const z3::expr &f) {
    // A fresh solver for each call keeps the assertions of one query out of the next.
    z3::solver s = Z3Helper::mk_solver(ctx);
    s.add(f);
    return s.check() == z3::sat;
  }
};

} // namespace

TEST_F(CommandSemanticsTest, FormulasOfCommands) {
  struct row {
    Command::t command;
    std::string fwd, bwd;
    std::vector<Variable::t> assigned;
  } rows[] = {
      {Command::Skip{}, "true", "true", {}},
      {assign("x", cst(5)), "(and (= x$ 5))", "(and (= x 5))", {"x"}},
      {assign("x", v("x")), "(and (= x$ x))", "(and (= x x$))", {"x"}},
      {assign("x", add(v("x"), cst(1))), "(and (= x$ (+ x 1)))", "(and (= x (+ x$ 1)))", {"x"}},
      // The constants of the other variables are untouched.
      {assign("x", mul(sub(v("a"), v("x")), cst(-3))), "(and (= x$ (* (- a x) (- 3))))",
       "(and (= x (* (- a x$) (- 3))))", {"x"}},
      {assign("big", cst(4611686018427387903LL)), "(and (= big$ 4611686018427387903))",
       "(and (= big 4611686018427387903))", {"big"}},
      // The divisor condition comes before the equation, and backward the
      // divisor x becomes x$ as well.
      {assign("x", div(v("y"), v("x"))),
       "(let ((a!1 (ite (>= y 0) (div y x) (- (div (- y) x)))))\n"
       "  (and (not (= x 0)) (= x$ a!1)))",
       "(let ((a!1 (ite (>= y 0) (div y x$) (- (div (- y) x$)))))\n"
       "  (and (not (= x$ 0)) (= x a!1)))",
       {"x"}},
      {assign("x", div(v("y"), cst(0))),
       "(let ((a!1 (ite (>= y 0) (div y 0) (- (div (- y) 0)))))\n"
       "  (and (not (= 0 0)) (= x$ a!1)))",
       "(let ((a!1 (ite (>= y 0) (div y 0) (- (div (- y) 0)))))\n"
       "  (and (not (= 0 0)) (= x a!1)))",
       {"x"}},
      // Conditions in post-order: b, d, then the quotient of c and d.
      {assign("x", div(div(v("a"), v("b")), div(v("c"), v("d")))),
       "(let ((a!1 (ite (>= c 0) (div c d) (- (div (- c) d))))\n"
       "      (a!2 (ite (>= a 0) (div a b) (- (div (- a) b)))))\n"
       "(let ((a!3 (ite (>= a!2 0) (div a!2 a!1) (- (div (- a!2) a!1)))))\n"
       "  (and (not (= b 0)) (not (= d 0)) (not (= a!1 0)) (= x$ a!3))))",
       "(let ((a!1 (ite (>= c 0) (div c d) (- (div (- c) d))))\n"
       "      (a!2 (ite (>= a 0) (div a b) (- (div (- a) b)))))\n"
       "(let ((a!3 (ite (>= a!2 0) (div a!2 a!1) (- (div (- a!2) a!1)))))\n"
       "  (and (not (= b 0)) (not (= d 0)) (not (= a!1 0)) (= x a!3))))",
       {"x"}},
      // Guards read the same both ways and assign nothing.
      {guard(v("x"), rel::Eq, cst(1)), "(and (= x 1))", "(and (= x 1))", {}},
      {guard(v("x"), rel::Lt, cst(1)), "(and (< x 1))", "(and (< x 1))", {}},
      {guard(v("x"), rel::Gt, cst(1)), "(and (> x 1))", "(and (> x 1))", {}},
      {guard(v("x"), rel::Le, cst(1)), "(and (<= x 1))", "(and (<= x 1))", {}},
      {guard(v("x"), rel::Ge, cst(1)), "(and (>= x 1))", "(and (>= x 1))", {}},
      {guard(v("x"), rel::Ne, v("y")), "(and (not (= x y)))", "(and (not (= x y)))", {}},
      // The left side's conditions, then the right side's, then the comparison.
      {guard(div(v("a"), v("b")), rel::Lt, div(v("c"), v("d"))),
       "(let ((a!1 (ite (>= a 0) (div a b) (- (div (- a) b))))\n"
       "      (a!2 (ite (>= c 0) (div c d) (- (div (- c) d)))))\n"
       "  (and (not (= b 0)) (not (= d 0)) (< a!1 a!2)))",
       "(let ((a!1 (ite (>= a 0) (div a b) (- (div (- a) b))))\n"
       "      (a!2 (ite (>= c 0) (div c d) (- (div (- c) d)))))\n"
       "  (and (not (= b 0)) (not (= d 0)) (< a!1 a!2)))",
       {}},
  };
  for (const auto &r : rows) {
    // The printed command labels any failing row.
    std::string shown = Format::asprintf("%a", Command::print, r.command);
    // Forward, the assigned variable's new value is written x$ and the expression reads the old
    // names. Backward, the equation's left side is plain x and only the assigned variable inside
    // the expression becomes x$.
    auto [fwd, fwd_assigned] = CS::fwd_formula(ctx, r.command);
    auto [bwd, bwd_assigned] = CS::bwd_formula(ctx, r.command);
    EXPECT_EQ(fwd.to_string(), r.fwd) << shown;
    EXPECT_EQ(bwd.to_string(), r.bwd) << shown;
    EXPECT_EQ(fwd_assigned, r.assigned) << shown;
    EXPECT_EQ(bwd_assigned, r.assigned) << shown;
  }
}

TEST_F(CommandSemanticsTest, ExpressionConditionsListTheNodeFirst) {
  // For nested divisions the list holds each division's own divisor condition before those of its
  // operands, the right operand before the left: c/d nonzero, then d, then b. fwd_formula shows
  // them in the opposite order, as the rows above do.
  auto [conditions, term] = CS::expr_to_z3_expr(ctx, div(div(v("a"), v("b")), div(v("c"), v("d"))));
  // Built with mk_zdiv so that z3::eq can match the quotient term that the translation made for c
  // / d.
  z3::expr cd = Z3Helper::mk_zdiv(ctx, CS::var_to_z3_expr(ctx, "c"), CS::var_to_z3_expr(ctx, "d"));
  ASSERT_EQ(conditions.size(), 3u);
  EXPECT_TRUE(z3::eq(conditions[0], !(cd == 0)));
  EXPECT_EQ(conditions[1].to_string(), "(not (= d 0))");
  EXPECT_EQ(conditions[2].to_string(), "(not (= b 0))");

  // A constant below the 32-bit range keeps its value, and an expression with no division yields
  // no conditions.
  auto [none, sum] = CS::expr_to_z3_expr(ctx, add(v("a"), cst(-2147483649LL)));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(sum.to_string(), "(+ a (- 2147483649))");
}

TEST_F(CommandSemanticsTest, DivisionTruncatesAndNeedsANonZeroDivisor) {
  // x$ is the name forward formulas give to the new value of the assigned x.
  z3::expr x1 = Z3Helper::mk_const(ctx, "x$"), y = Z3Helper::mk_const(ctx, "y");
  z3::expr quotient = CS::fwd_formula(ctx, assign("x", div(v("y"), cst(2)))).first;
  // Division truncates toward zero. For y = -7 the term takes its negative branch, -(div 7 2) =
  // -3, so no model gives x$ any other value.
  EXPECT_FALSE(has_model(quotient && y == -7 && x1 != -3));
  EXPECT_TRUE(has_model(quotient && y == -7));
  // A division by the literal 0 is never taken, forward or backward.
  EXPECT_FALSE(has_model(CS::fwd_formula(ctx, assign("x", div(v("y"), cst(0)))).first));
  EXPECT_FALSE(has_model(CS::bwd_formula(ctx, assign("x", div(v("y"), cst(0)))).first));
  // A guard over such a division is unsatisfiable too, because the false condition (not (= 0 0))
  // is conjoined with the comparison.
  EXPECT_FALSE(has_model(CS::fwd_formula(ctx, guard(div(v("y"), cst(0)), rel::Eq, cst(1))).first));
}

TEST_F(CommandSemanticsTest, MillionDeepExpressions) {
  // Built in the order that the solver's term table handles in linear time.
  constexpr int depth = 1000000;
  ptr e = v("x");
  for (int i = 0; i < depth; ++i)
    e = i % 3 == 0 ? add(e, cst(i % 7)) : i % 3 == 1 ? sub(e, v("y")) : mul(e, cst(2));
  Command::t command = assign("x", div(e, v("z")));
  auto [fwd, assigned] = CS::fwd_formula(ctx, command);
  // The single division contributes one condition, so the conjunction has exactly two arguments: z
  // nonzero, then the equation.
  EXPECT_EQ(fwd.num_args(), 2u);
  EXPECT_EQ(fwd.arg(0).to_string(), "(not (= z 0))");
  auto [bwd, _] = CS::bwd_formula(ctx, command);
  EXPECT_EQ(bwd.num_args(), 2u);
  // Since e contains no division, the guard's formula holds only the comparison.
  auto [cond, guarded] = CS::formula_of_guard(ctx, {e, rel::Lt, e});
  EXPECT_EQ(cond.num_args(), 1u);
}
