/*
 * Tests printing of expressions, predicates and commands, negation of comparison operators, the
 * order of collected variables, and expressions one million levels deep. The helpers render
 * through a Format::asprintf box so results compare as plain strings, and cond builds a predicate
 * from two operands and an operator.
 */
#include "Command.hpp"

#include <gtest/gtest.h>

using namespace Command;
using Expression::bin;
using Expression::cst;
using Expression::op;
using Expression::var;

namespace {
std::string show(const Command::t &c) { return Format::asprintf("@[%a@]", Command::print, c); }
std::string show(const Expression::ptr &e) {
  return Format::asprintf("@[%a@]", Expression::print, e);
}
Predicate::t cond(Expression::ptr l, Predicate::op o, Expression::ptr r) { return {l, o, r}; }
} // namespace

TEST(Command, Printing) {
  EXPECT_EQ(show(cst(-3)), "-3");
  EXPECT_EQ(show(cst(0)), "0");
  // Every binary node is parenthesized, even where operator precedence would make it unambiguous,
  // as the assignment below shows for y * 2.
  EXPECT_EQ(show(bin(bin(var("x"), op::Sub, cst(1)), op::Div, cst(2))), "((x - 1) / 2)");
  EXPECT_EQ(show(Assign{"z", bin(var("x"), op::Add, bin(var("y"), op::Mul, cst(2)))}),
            "z := (x + (y * 2))");
  EXPECT_EQ(show(Assign{"x", cst(0)}), "x := 0");
  EXPECT_EQ(show(Skip{}), "skip");
  EXPECT_EQ(show(Guard{cond(var("x"), Predicate::op::Lt, cst(10))}), "x < 10");
  // The printers open no box: a narrow enclosing box breaks at their hints.
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  f.set_margin(10);
  Format::fprintf(f, "@[%a@]", Command::print,
                  Command::t(Assign{"x", bin(var("abcdef"), op::Add, var("ghijkl"))}));
  // On one line the assignment needs 22 columns. With a margin of 10 it breaks after := and after
  // +, each continuation starting at column 0 of the enclosing box.
  EXPECT_EQ(f.finish(), "x :=\n(abcdef +\nghijkl)");
}

TEST(Command, Negation) {
  using P = Predicate::op;
  P all[] = {P::Eq, P::Lt, P::Gt, P::Le, P::Ge, P::Ne};
  // Each operator is paired with its complement: Eq with Ne, Lt with Ge, Gt with Le. Applying the
  // negation twice gives back the original operator.
  P neg[] = {P::Ne, P::Ge, P::Le, P::Gt, P::Lt, P::Eq};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Predicate::negate_op(all[i]), neg[i]);
    EXPECT_EQ(Predicate::negate_op(Predicate::negate_op(all[i])), all[i]);
  }
  auto c = cond(var("a"), P::Le, var("b"));
  auto n = Predicate::negate(c);
  EXPECT_EQ(n.oper, P::Gt);
  EXPECT_EQ(n.left, c.left); // operands shared, never exchanged
  EXPECT_EQ(n.right, c.right);
  EXPECT_EQ(show(Guard{Predicate::negate(cond(var("x"), P::Ne, cst(0)))}), "x == 0");
}

TEST(Command, VariablesAscendBytewise) {
  using V = std::vector<std::string>;
  // Duplicates collapse: x occurs twice but is listed once.
  EXPECT_EQ(Expression::variables(bin(var("x"), op::Add, bin(var("y"), op::Mul, var("x")))),
            (V{"x", "y"}));
  EXPECT_EQ(Expression::variables(cst(4)), V{});
  EXPECT_EQ(Predicate::variables(cond(var("b"), Predicate::op::Lt, var("a"))), (V{"a", "b"}));
  auto e = bin(bin(var("aa"), op::Add, var("a_")), op::Add,
               bin(bin(var("a0"), op::Add, var("a'")), op::Add, bin(var("a"), op::Add, var("X"))));
  // Byte order puts uppercase X (0x58) before a and a bare prefix before its extensions. The
  // apostrophe, digit and underscore (0x27, 0x30, 0x5f) all sort before the letter a.
  EXPECT_EQ(Expression::variables(e), (V{"X", "a", "a'", "a0", "a_", "aa"}));
  EXPECT_EQ(Variable::compare("a", "a'"), -1);
  EXPECT_EQ(Variable::compare("\xc2", "a"), 1); // bytes compare unsigned
  EXPECT_EQ(Variable::compare("ab", "ab"), 0);
}

TEST(Command, MillionDeepExpressions) {
  // Built, printed, searched and destroyed without recursion.
  const int n = 1000000;
  Expression::ptr left = var("x"), right = var("y");
  for (int i = 0; i < n; ++i) {
    left = bin(left, op::Add, cst(1));
    right = bin(cst(0), op::Sub, right);
  }
  auto flat = [](const Expression::ptr &e) {
    return Format::asprintf("@[<h>%a@]", Expression::print, e);
  };
  std::string s = flat(left);
  // Each level adds an opening parenthesis and " + 1)", six characters around the one-character x.
  EXPECT_EQ(s.size(), std::string::size_type(n) * 6 + 1);
  // The first n characters are opening parentheses, so the text from position n - 1 starts at the
  // innermost one.
  EXPECT_EQ(s.substr(n - 1, 6), "(x + 1");
  EXPECT_EQ(Expression::variables(right), std::vector<std::string>{"y"});
  std::string r = flat(right);
  // right nests to the right, so all n closing parentheses come last, after the innermost "(0 -
  // y".
  EXPECT_EQ(r.substr(r.size() - n - 6), "(0 - y" + std::string(n, ')'));
}
