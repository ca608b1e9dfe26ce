#include "Z3Helper.hpp"

#include "Format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Z3HelperTest : testing::Test {
  Z3Helper::context_ptr owner = Z3Helper::mk_context({{"timeout", "10000"}});
  z3::context &ctx = *owner;

  z3::expr num(int64_t v) { return Z3Helper::mk_numeral(ctx, v); }
  z3::expr var(const std::string &name) { return Z3Helper::mk_const(ctx, name); }

  // Prints the term inside the given format on a string formatter.
  std::string printed(const char *format, const z3::expr &term, int margin = 78) {
    Format::formatter f(Format::formatter::sink_kind::Buffer);
    f.set_margin(margin);
    Format::fprintf(f, format, Z3Helper::print, term);
    return f.finish();
  }

  // True when the solver proves the two integer terms equal.
  bool always_equal(const z3::expr &a, const z3::expr &b) {
    z3::solver s = Z3Helper::mk_solver(ctx);
    s.add(a != b);
    return s.check() == z3::unsat;
  }
};

} // namespace

TEST(Z3HelperPieces, CutsAtLineBreaksWithTheirIndentation) {
  struct row {
    std::string text;
    std::vector<std::string> pieces;
  } rows[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"(and a\n   b)", {"(and a", "b)"}},
      // A carriage return directly before a line feed belongs to the break,
      // and so do all spaces and tabs after it.
      {"a\r\n\tb", {"a", "b"}},
      {"a\n \t \tb", {"a", "b"}},
      // Any other carriage return stays in its piece.
      {"a\rb", {"a\rb"}},
      {"a\r\r\nb", {"a\r", "b"}},
      {"a\r", {"a\r"}},
      // Two line feeds in a row leave an empty piece between them.
      {"a\n\nb", {"a", "", "b"}},
      {"a\n  \n  b", {"a", "", "b"}},
      // A leading break is skipped; a trailing break leaves no piece after it.
      {"\n  a", {"a"}},
      {"\r\n a\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {}},
      {"\n\n", {""}},
  };
  for (const auto &r : rows)
    EXPECT_EQ(Z3Helper::pieces(r.text), r.pieces) << testing::PrintToString(r.text);
}

TEST_F(Z3HelperTest, PrintReflowsTheSolverTextToTheBox) {
  // The solver writes this term on two lines, the second indented by three
  // spaces.
  z3::expr a = var("alpha_beta_gamma"), b = var("delta_epsilon_zeta");
  z3::expr term = a + b > a * b;
  const std::vector<std::string> pieces = {"(> (+ alpha_beta_gamma delta_epsilon_zeta)",
                                           "(* alpha_beta_gamma delta_epsilon_zeta))"};
  ASSERT_EQ(std::string(Z3_ast_to_string(ctx, term)), pieces[0] + "\n   " + pieces[1]);

  // A structural box keeps one line when it fits and otherwise breaks where
  // the solver did, starting the new line at the box's column.
  EXPECT_EQ(printed("@[%a@]", term, 200), pieces[0] + " " + pieces[1]);
  EXPECT_EQ(printed("@[%a@]", term), pieces[0] + "\n" + pieces[1]);
  EXPECT_EQ(printed("ab @[%a@]", term), "ab " + pieces[0] + "\n   " + pieces[1]);
  // Without a box of its own the pieces take the caller's box.
  EXPECT_EQ(printed("@[<v 3>R : %a@]", term, 200), "R : " + pieces[0] + "\n   " + pieces[1]);
  // In a horizontal box they stay on one line, however long.
  EXPECT_EQ(printed("@[<h>%a@]", term, 20), pieces[0] + " " + pieces[1]);
}

TEST_F(Z3HelperTest, PrintOfLineBreaksInsideNames) {
  // A quoted symbol keeps its line feeds in the solver's text, so these
  // names reach the cutting with carriage returns, tabs and empty lines.
  struct row {
    std::string name, expected;
  } rows[] = {
      {"x", "x"},
      {"a\r\n\tb", "|a\nb|"},
      {"a\rb", "|a\rb|"},
      {"a\n\nb", "|a\n\nb|"},
  };
  for (const auto &r : rows)
    EXPECT_EQ(printed("@[<v>%a@]", var(r.name)), r.expected) << testing::PrintToString(r.name);
  // The empty piece is an empty box between two hints: in a structural box
  // that fits, two blanks.
  EXPECT_EQ(printed("@[%a@]", var("a\n\nb")), "|a  b|");
}

TEST_F(Z3HelperTest, NumeralsAndConstants) {
  struct row {
    int64_t value;
    std::string text;
  } rows[] = {
      {0, "0"},
      {2147483647, "2147483647"},
      {2147483648, "2147483648"},
      {-2147483648LL, "(- 2147483648)"},
      {-2147483649LL, "(- 2147483649)"},
      {4611686018427387903LL, "4611686018427387903"},
      {-4611686018427387904LL, "(- 4611686018427387904)"},
  };
  for (const auto &r : rows) {
    z3::expr n = num(r.value);
    EXPECT_EQ(n.to_string(), r.text);
    EXPECT_TRUE(n.is_int());
    // The same value is the same numeral, however it was made.
    EXPECT_TRUE(z3::eq(n, ctx.int_val(std::to_string(r.value).c_str())));
  }
  EXPECT_TRUE(z3::eq(var("x"), var("x")));
  EXPECT_FALSE(z3::eq(var("x"), var("x$")));
  EXPECT_TRUE(var("x").is_int());
  EXPECT_EQ(var("x$").to_string(), "x$");
}

TEST_F(Z3HelperTest, ZdivTruncatesTowardZero) {
  struct row {
    int64_t a, b, quotient;
  } rows[] = {
      {7, 2, 3},   {-7, 2, -3}, {7, -2, -3}, {-7, -2, 3}, {6, 3, 2},
      {-6, 3, -2}, {-1, 2, 0},  {0, -5, 0},  {4611686018427387903LL, -1, -4611686018427387903LL},
  };
  for (const auto &r : rows)
    EXPECT_TRUE(always_equal(Z3Helper::mk_zdiv(ctx, num(r.a), num(r.b)), num(r.quotient)))
        << r.a << " / " << r.b;
  // The solver's own division is Euclidean.
  EXPECT_TRUE(always_equal(z3::expr(ctx, Z3_mk_div(ctx, num(-7), num(2))), num(-4)));

  EXPECT_EQ(Z3Helper::mk_zdiv(ctx, var("a"), var("b")).to_string(),
            "(ite (>= a 0) (div a b) (- (div (- a) b)))");
}

TEST_F(Z3HelperTest, LibraryErrorsRaise) {
  // A Boolean operand is a sort error of the library.
  EXPECT_THROW(Z3Helper::mk_zdiv(ctx, ctx.bool_val(true), num(2)), z3::exception);
  EXPECT_THROW(Z3Helper::mk_zdiv(ctx, num(2), ctx.bool_val(true)), z3::exception);
}
