/*
 * Exercises the automaton module. Factory::make builds an automaton from a name, a variable list,
 * an initial and a final location, and transition lists for each location. The tests then query it
 * through succ, pred, nodes, variables, reverse and Automaton::print. The local helpers turn
 * results into strings so that orders can be compared exactly: show joins transitions, undeclared
 * reports the variable named by Factory::Undeclared_variable, and listing renders the whole
 * printout into a buffer at a chosen margin.
 */
#include "Automaton.hpp"

#include <gtest/gtest.h>

using namespace Automaton;
using Command::Expression::bin;
using Command::Expression::cst;
using Command::Expression::op;
using Command::Expression::var;

namespace {

Command::t skip() { return Command::Skip{}; }
Command::t assign(const std::string &x, Command::Expression::ptr e) {
  return Command::Assign{x, std::move(e)};
}
Command::t guard(Command::Expression::ptr l, Command::Predicate::op o,
                 Command::Expression::ptr r) {
  return Command::Guard{{std::move(l), o, std::move(r)}};
}

// A transition list as "command>location" items joined by "; ".
std::string show(const std::vector<transition> &ts) {
  std::string s;
  for (const auto &[c, l] : ts) {
    if (!s.empty())
      s += "; ";
    // The horizontal box keeps each command on one line, so no break can enter the joined string
    // whatever its length.
    s += Format::asprintf("@[<h>%a@]", Command::print, c) + ">" + l;
  }
  return s;
}

std::string undeclared(const std::vector<std::string> &vars,
                       const std::vector<location_declaration> &decls) {
  try {
    // Only the variables and declarations vary here; the name and the locations i and f stay fixed
    // because the check concerns variables alone.
    Factory::make("a", vars, "i", "f", decls);
  } catch (const Factory::Undeclared_variable &e) {
    return e.name;
  }
  // An empty result means Factory::make accepted every variable it met.
  return "";
}

std::string listing(const t &a, int margin = 78) {
  // The buffer sink collects the output for finish to return. The trailing "@." in the format
  // closes the box and ends the line, hence the final newline in every expected listing.
  Format::formatter f(Format::formatter::sink_kind::Buffer);
  f.set_margin(margin);
  Format::fprintf(f, "@[%a@]@.", Automaton::print, a);
  return f.finish();
}

} // namespace

TEST(Automaton, SuccessorAndPredecessorOrders) {
  // Location a is declared twice. The transition from its second declaration comes first in succ,
  // while the transitions inside one declaration keep their order.
  auto a = Factory::make("ex", {"x"}, "a", "c",
                         {{"a", {{skip(), "b"}, {assign("x", cst(1)), "c"}}},
                          {"b", {{skip(), "a"}}},
                          {"a", {{skip(), "d"}}}});
  EXPECT_EQ(show(succ(a, "a")), "skip>d; skip>b; x := 1>c");
  EXPECT_EQ(show(succ(a, "b")), "skip>a");
  EXPECT_EQ(show(succ(a, "c")), "");
  // A location that was never declared yields an empty list rather than an error.
  EXPECT_EQ(show(succ(a, "zz")), "");
  EXPECT_EQ(show(pred(a, "a")), "skip>b");
  EXPECT_EQ(show(pred(a, "c")), "x := 1>a");
  EXPECT_EQ(show(pred(a, "d")), "skip>a");
  // d appears only as a target and still counts as a location.
  EXPECT_EQ(nodes(a), (std::vector<std::string>{"a", "b", "c", "d"}));

  auto g1 = guard(var("x"), Command::Predicate::op::Lt, cst(1));
  auto g2 = guard(var("x"), Command::Predicate::op::Gt, cst(2));
  auto two = Factory::make("t", {"x"}, "a", "c", {{"a", {{g1, "c"}}}, {"b", {{g2, "c"}}}});
  // Predecessors from different sources list the later declaration first. Predecessors from one
  // source, as in the automaton below, keep their declaration order.
  EXPECT_EQ(show(pred(two, "c")), "x > 2>b; x < 1>a");
  auto one = Factory::make("o", {"x"}, "a", "c", {{"a", {{g1, "c"}, {g2, "c"}}}});
  EXPECT_EQ(show(pred(one, "c")), "x < 1>a; x > 2>a");
  EXPECT_EQ(show(succ(one, "a")), "x < 1>c; x > 2>c");
}

TEST(Automaton, UndeclaredVariables) {
  using P = Command::Predicate::op;
  // The expression is read left to right, so y is reported and z is never reached.
  EXPECT_EQ(undeclared({"x"}, {{"a", {{assign("x", bin(var("y"), op::Add, var("z"))), "b"}}}}),
            "y");
  // The assigned variable is checked before its expression, so x is named here rather than y.
  EXPECT_EQ(undeclared({}, {{"a", {{assign("x", var("y")), "b"}}}}), "x");
  EXPECT_EQ(undeclared({}, {{"a", {{guard(var("y"), P::Lt, var("z")), "b"}}}}), "y");
  EXPECT_EQ(undeclared({}, {{"a",
                             {{guard(bin(bin(var("u"), op::Mul, var("v")), op::Add, var("w")),
                                     P::Gt, cst(0)),
                               "b"}}}}),
            "u");
  // The first declaration's p is reported; q in the second declaration is never reached.
  EXPECT_EQ(undeclared({"x"}, {{"a", {{assign("x", var("p")), "b"}}},
                               {"b", {{assign("x", var("q")), "a"}}}}),
            "p");
  // A repeated variable in the declared list is accepted without error.
  EXPECT_EQ(undeclared({"x", "x", "y"}, {{"a", {{assign("y", var("x")), "b"}}}}), "");
}

TEST(Automaton, DegenerateAutomataAndReverse) {
  auto same = Factory::make("s", {}, "l", "l", {});
  EXPECT_EQ(nodes(same), std::vector<std::string>{"l"});
  // A declaration without transitions adds its location c but no entry to succ or pred. The
  // duplicated variable x is kept as given.
  auto bare = Factory::make("b", {"x", "x"}, "a", "b", {{"c", {}}});
  EXPECT_EQ(nodes(bare), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(bare.succ.empty());
  EXPECT_TRUE(bare.pred.empty());
  EXPECT_EQ(variables(bare), (std::vector<std::string>{"x", "x"}));

  auto ex = Factory::make("ex", {}, "a", "c", {{"a", {{skip(), "b"}}}, {"b", {{skip(), "c"}}}});
  auto r = reverse(ex);
  // Reversal appends "~" to the name, lists the nodes in the opposite order, swaps initial and
  // final, and exchanges successors with predecessors.
  EXPECT_EQ(name(r), "ex~");
  EXPECT_EQ(nodes(r), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(initial(r), "c");
  EXPECT_EQ(final(r), "a");
  EXPECT_EQ(show(succ(r, "b")), show(pred(ex, "b")));
  EXPECT_EQ(show(pred(r, "b")), show(succ(ex, "b")));
}

TEST(Automaton, Listing) {
  using P = Command::Predicate::op;
  auto a = Factory::make("ex", {"x", "y"}, "a", "c",
                         {{"a", {{assign("x", cst(0)), "b"}}},
                          {"b", {{guard(var("x"), P::Lt, var("y")), "d"},
                                 {guard(var("x"), P::Ge, var("y")), "c"}}},
                          {"d", {{assign("x", bin(var("x"), op::Add, cst(1))), "b"}}}});
  // Location c has no outgoing transitions and gets no heading under Transitions.
  EXPECT_EQ(listing(a), "Automaton:\n   ex\n2 variables:\n   x, y\n4 locations:\n   a, b, c, d\n"
                        "Initial location:\n   a\nFinal location:\n   c\nTransitions:\n"
                        "   a\n      » x := 0 » b\n   b\n      » x < y » d\n      » x >= y » c\n"
                        "   d\n      » x := (x + 1) » b\n");
  auto bare = Factory::make("n", {}, "a", "a", {});
  // With no variables, the line after the header holds only its three-column indentation.
  EXPECT_EQ(listing(bare), "Automaton:\n   n\n0 variables:\n   \n1 locations:\n   a\n"
                           "Initial location:\n   a\nFinal location:\n   a\nTransitions:\n");
}

TEST(Automaton, LongTransitionLinesBreakInsideTheCommand) {
  std::string v(30, 'v'), w(30, 'w'), target(20, 't');
  auto a = Factory::make("ex", {v, w}, "a", target,
                         {{"a", {{assign(v, bin(var(v), op::Add, var(w))), target}}}});
  std::string out = listing(a);
  // Eighteen skips "Transitions:" with its newline (13 bytes) and the indented line for a (5
  // bytes).
  std::string tail = out.substr(out.find("Transitions:\n   a\n") + 18);
  // The box after "» " starts at column 9 ("»" is two bytes wide).
  EXPECT_EQ(tail, "      » " + v + " := (" + v + " +\n         " + w + ") » " + target + "\n");
  // A longer target no longer fits: the break at "@;<1 3>" continues three
  // columns right of that box.
  std::string far(40, 'f');
  // The first transition line reaches column 76 (9 + 30 + 5 + 30 + 2). The second line is 9 + 30 +
  // 4 = 43 columns, so a 20-column target ends at 63, but a 40-column one would reach 83, past the
  // margin of 78.
  auto b = Factory::make("ex", {v, w}, "a", far,
                         {{"a", {{assign(v, bin(var(v), op::Add, var(w))), far}}}});
  out = listing(b);
  EXPECT_EQ(out.substr(out.find("Transitions:\n   a\n") + 18),
            "      » " + v + " := (" + v + " +\n         " + w + ") »\n            " + far +
                "\n");
}
