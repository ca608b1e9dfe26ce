/*
 * Tests the predicate lexer and the readers that turn term lists, predicate lists and named region
 * maps into Z3 expressions. Tokens from PredLexer::token are rendered as "NAME value @ range"
 * strings, and expressions as fully parenthesized trees, so that every expectation is compared as
 * plain text. PredTest gives each test one Z3 context, and its three readers all build into that
 * context, so terms from different reads in the same test can be compared with z3::eq. Read
 * failures surface as IO::Read_error and are compared whole: range, kind of error and the quoted
 * token.
 */
#include "IO.hpp"
#include "PredLexer.hpp"
#include "PredParser.hpp"
#include "Z3Helper.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using parser = PredParser::parser;
using V = std::vector<std::string>;

std::string range_text(const Lexing::lexbuf &lb) {
  return Format::asprintf("@[<h>%a@]", IO::print_range, IO::range_of_lexbuf(lb));
}

// Finds the kind by a linear search of a fixed table of terminals. Any kind not listed, such as a
// nonterminal, shows as "?".
std::string name_of(parser::symbol_kind_type k) {
  using K = parser::symbol_kind;
  static const std::pair<parser::symbol_kind_type, const char *> names[] = {
      {K::S_YYEOF, "TK_EOF"},
      {K::S_TK_ADD, "TK_ADD"},
      {K::S_TK_SUB, "TK_SUB"},
      {K::S_TK_MUL, "TK_MUL"},
      {K::S_TK_DIV, "TK_DIV"},
      {K::S_TK_MOD, "TK_MOD"},
      {K::S_TK_POW, "TK_POW"},
      {K::S_TK_EQ, "TK_EQ"},
      {K::S_TK_NEQ, "TK_NEQ"},
      {K::S_TK_LT, "TK_LT"},
      {K::S_TK_LE, "TK_LE"},
      {K::S_TK_GT, "TK_GT"},
      {K::S_TK_GE, "TK_GE"},
      {K::S_TK_TRUE, "TK_TRUE"},
      {K::S_TK_FALSE, "TK_FALSE"},
      {K::S_TK_NOT, "TK_NOT"},
      {K::S_TK_AND, "TK_AND"},
      {K::S_TK_OR, "TK_OR"},
      {K::S_TK_IMPL, "TK_IMPL"},
      {K::S_TK_IFF, "TK_IFF"},
      {K::S_TK_LPAREN, "TK_LPAREN"},
      {K::S_TK_RPAREN, "TK_RPAREN"},
      {K::S_TK_COLON, "TK_COLON"},
      {K::S_TK_COMMA, "TK_COMMA"},
      {K::S_TK_SEMICOLON, "TK_SEMICOLON"},
      {K::S_TK_NAT, "TK_NAT"},
      {K::S_TK_STR, "TK_STR"},
  };
  for (const auto &[kind, name] : names)
    if (kind == k)
      return name;
  return "?";
}

// The tokens of an input up to TK_EOF or the first lexical error, each as
// its name, its value if it has one, and its range.
V tokens(const std::string &input) {
  // Lexes until S_YYEOF. On PredLexer::Error the lexbuf still holds the rejected match, so its
  // lexeme and range become the last entry and nothing after it is lexed.
  Lexing::in_channel in = IO::in_channel_of_string(input);
  Lexing::lexbuf lb(in);
  V out;
  for (;;) {
    try {
      parser::symbol_type t = PredLexer::token(lb);
      std::string s = name_of(t.kind());
      // Only TK_NAT (int64_t) and TK_STR (std::string) carry a value, so as<> is called only for
      // those two kinds and with the matching type.
      if (t.kind() == parser::symbol_kind::S_TK_NAT)
        s += " " + std::to_string(t.value.as<int64_t>());
      else if (t.kind() == parser::symbol_kind::S_TK_STR)
        s += " " + t.value.as<std::string>();
      out.push_back(s + " @ " + range_text(lb));
      if (t.kind() == parser::symbol_kind::S_YYEOF)
        return out;
    } catch (const PredLexer::Error &) {
      // For "1.5" this records "error `.'" after "TK_NAT 1": the dot starts no token.
      out.push_back("error `" + lb.lexeme() + "' @ " + range_text(lb));
      return out;
    }
  }
}

// Token names only, for the rows where ranges add nothing.
V kinds(const std::string &input) {
  V out;
  // Keeps what precedes " @ ", so an error entry stays "error `x'". TK_STR text holds no blank, so
  // the first " @ " is always the separator.
  for (const std::string &t : tokens(input))
    out.push_back(t.substr(0, t.find(" @ ")));
  return out;
}

class PredTest : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so each test gets a fresh context created with the
  // "timeout" parameter set to "10000".
  Z3Helper::context_ptr ctx = Z3Helper::mk_context({{"timeout", "10000"}});

  // The message of the read error that `read` raises, or "" when it reads.
  template <typename F> static std::string error_of(F &&read) {
    // Returns "" both when the read succeeds and when nothing is thrown, which is why accepted
    // rows expect "".
    try {
      read();
    } catch (const IO::Read_error &e) {
      return e.message();
    }
    return "";
  }

  // Each reader wraps the string in a channel for the duration of the call and reads the whole
  // input into *ctx; syntax and lexical faults both arrive as IO::Read_error.
  std::vector<z3::expr> terms(const std::string &s) {
    Lexing::in_channel in = IO::in_channel_of_string(s);
    return Z3Helper::read_term_list(in, *ctx);
  }
  std::vector<z3::expr> predicates(const std::string &s) {
    Lexing::in_channel in = IO::in_channel_of_string(s);
    return Z3Helper::read_predicate_list(in, *ctx);
  }
  Z3Helper::regmap region(const std::string &s) {
    Lexing::in_channel in = IO::in_channel_of_string(s);
    return Z3Helper::read_predicate_map(in, *ctx);
  }

  // A term shown node by node, every application with exactly its operands
  // (the solver's own text merges nested conjunctions).
  static std::string structure(const z3::expr &e) {
    // Numerals are checked first because they are also applications with no arguments; without
    // this check "7" would print as its declaration name. Then constants print by name, and
    // everything else prints as "(name arg ...)". For example, x * (y + 1) becomes "(* x (+ y
    // 1))". The recursion is as deep as the tree.
    if (e.is_numeral())
      return e.to_string();
    if (e.is_app() && e.num_args() == 0)
      return e.decl().name().str();
    std::string s = "(" + e.decl().name().str();
    for (unsigned i = 0; i < e.num_args(); ++i)
      s += " " + structure(e.arg(i));
    return s + ")";
  }

  static V texts(const std::vector<z3::expr> &es) {
    V out;
    for (const z3::expr &e : es)
      out.push_back(structure(e));
    return out;
  }
  // Entries come out in the map's iteration order, which the region test expects to be bytewise by
  // name, so "L1" comes before "a".
  static V texts(const Z3Helper::regmap &m) {
    V out;
    for (const auto &[name, f] : m)
      out.push_back(name + ": " + structure(f));
    return out;
  }

  // f is valid exactly when its negation has no model. An unknown result, for example after the
  // timeout, counts as not valid.
  bool valid(const z3::expr &f) {
    z3::solver s = Z3Helper::mk_solver(*ctx);
    s.add(!f);
    return s.check() == z3::unsat;
  }
};

} // namespace

// Compares kinds and values only. Keywords tt and ff match only as whole words, so "ttx" and "ff'"
// are names. "1.5" yields TK_NAT 1 and then a lexical error at the dot, because a literal stops at
// the first non-digit.
TEST(PredLexer, Tokens) {
  struct row {
    std::string input;
    V expected;
  } rows[] = {
      {"", {"TK_EOF"}},
      {" \t\r\n# only a comment\n\n", {"TK_EOF"}},
      {"x # last line without a line feed", {"TK_STR x", "TK_EOF"}},
      {"12ab 12 _ 'a x' 0x1F 1_000",
       {"TK_STR 12ab", "TK_NAT 12", "TK_STR _", "TK_STR 'a", "TK_STR x'", "TK_STR 0x1F",
        "TK_STR 1_000", "TK_EOF"}},
      {"1.5", {"TK_NAT 1", "error `.'"}},
      {"4611686018427387903 00004611686018427387903",
       {"TK_NAT 4611686018427387903", "TK_NAT 4611686018427387903", "TK_EOF"}},
      {"4611686018427387904", {"error `4611686018427387904'"}},
      {"tt ff ttx tt1 ff' t f TT FF",
       {"TK_TRUE", "TK_FALSE", "TK_STR ttx", "TK_STR tt1", "TK_STR ff'", "TK_STR t", "TK_STR f",
        "TK_STR TT", "TK_STR FF", "TK_EOF"}},
      {"+-*/%^()):,;",
       {"TK_ADD", "TK_SUB", "TK_MUL", "TK_DIV", "TK_MOD", "TK_POW", "TK_LPAREN", "TK_RPAREN",
        "TK_RPAREN", "TK_COLON", "TK_COMMA", "TK_SEMICOLON", "TK_EOF"}},
      {"== != < <= > >= => ! && ||",
       {"TK_EQ", "TK_NEQ", "TK_LT", "TK_LE", "TK_GT", "TK_GE", "TK_IMPL", "TK_NOT", "TK_AND",
        "TK_OR", "TK_EOF"}},
      // Operators take their longest form.
      {"<=>", {"TK_IFF", "TK_EOF"}},
      {"<==", {"TK_LE", "error `='"}},
      {"<>", {"TK_LT", "TK_GT", "TK_EOF"}},
      {"-->", {"TK_SUB", "TK_SUB", "TK_GT", "TK_EOF"}},
      {":=", {"TK_COLON", "error `='"}},
      {"&&||", {"TK_AND", "TK_OR", "TK_EOF"}},
      {"a & b", {"TK_STR a", "error `&'"}},
      {"a | b", {"TK_STR a", "error `|'"}},
      {"!x !=", {"TK_NOT", "TK_STR x", "TK_NEQ", "TK_EOF"}},
      {"-5", {"TK_SUB", "TK_NAT 5", "TK_EOF"}},
      // Bytes that start no token.
      {"\v", {"error `\v'"}},
      {"\f", {"error `\f'"}},
      {"\xc2\xbb", {"error `\xc2'"}},
      {std::string(1, '\0'), {"error `" + std::string(1, '\0') + "'"}},
      {"@", {"error `@'"}},
      {"x.y", {"TK_STR x", "error `.'"}},
  };
  for (const auto &r : rows)
    EXPECT_EQ(kinds(r.input), r.expected) << r.input;
}

// Ranges are byte columns. The row with the oversized literal ends at the error, so the "x" after
// it never appears.
TEST(PredLexer, Ranges) {
  struct row {
    std::string input;
    V expected;
  } rows[] = {
      {"ab", {"TK_STR ab @ line 1, char 0-2", "TK_EOF @ line 1, char 2-2"}},
      // A tab is one column; CR LF ends one line, the CR counting on it.
      {"a\r\n\tb <=>\n",
       {"TK_STR a @ line 1, char 0-1", "TK_STR b @ line 2, char 1-2", "TK_IFF @ line 2, char 3-6",
        "TK_EOF @ line 3, char 0-0"}},
      {"# c\n\n  42", {"TK_NAT 42 @ line 3, char 2-4", "TK_EOF @ line 3, char 4-4"}},
      // A rejected literal is current whole; a stray byte alone.
      {"\n 99999999999999999999 x", {"error `99999999999999999999' @ line 2, char 1-21"}},
      {"x  $y", {"TK_STR x @ line 1, char 0-1", "error `$' @ line 1, char 3-4"}},
  };
  for (const auto &r : rows)
    EXPECT_EQ(tokens(r.input), r.expected) << r.input;
}

// Each row runs the reader its kind names and compares the complete message. Region and predicate
// rows must end in ";", so a missing terminator fails at the end-of-input range, such as char 9-9
// for a nine-byte line.
TEST_F(PredTest, SyntaxAcceptAndReject) {
  enum kind { Terms, Preds, Region };
  struct row {
    kind k;
    std::string input;
    std::string error; // "" when accepted
  } rows[] = {
      {Terms, "", ""},
      {Preds, " # nothing\n", ""},
      {Region, "\n\n", ""},
      // A missing final ";" fails at the end of input.
      {Region, "l : x > 0", "line 1, char 9-9: syntax error: `'"},
      {Region, "l : x > 0\n", "line 2, char 0-0: syntax error: `'"},
      {Terms, "1 ; x + 1", "line 1, char 9-9: syntax error: `'"},
      {Region, "l : ;", "line 1, char 4-5: syntax error: `;'"},
      {Region, "l : x > 0 , ;", "line 1, char 12-13: syntax error: `;'"},
      {Region, "l : x > 0 y > 0 ;", "line 1, char 10-11: syntax error: `y'"},
      {Region, "l : tt ; ;", "line 1, char 9-10: syntax error: `;'"},
      {Region, "tt : x > 0 ;", "line 1, char 0-2: syntax error: `tt'"},
      {Region, "12 : x > 0 ;", "line 1, char 0-2: syntax error: `12'"},
      {Region, "a-b : tt ;", "line 1, char 1-2: syntax error: `-'"},
      {Preds, ";", "line 1, char 0-1: syntax error: `;'"},
      {Preds, "a : tt ;", "line 1, char 2-3: syntax error: `:'"},
      // Comparisons do not chain; "<=>" does not group.
      {Preds, "a == b == c ;", "line 1, char 7-9: syntax error: `=='"},
      {Preds, "a < b <= c ;", "line 1, char 6-8: syntax error: `<='"},
      {Preds, "a<1 <=> b<1 <=> c<1 ;", "line 1, char 12-15: syntax error: `<=>'"},
      {Preds, "a<1 <=> (b<1 <=> c<1) ;", ""},
      // Terms are not predicates, nor predicates operands.
      {Preds, "x , y > 0 ;", "line 1, char 2-3: syntax error: `,'"},
      {Preds, "(x) ;", "line 1, char 4-5: syntax error: `;'"},
      {Preds, "(x) == 1 ; ((x)) == 1 ; (x + 1) * 2 >= y ; ((x == 1)) ;", ""},
      {Preds, "(x == 1) + 1 ;", "line 1, char 9-10: syntax error: `+'"},
      {Preds, "(x == 1) == 1 ;", "line 1, char 9-11: syntax error: `=='"},
      {Preds, "- (x == 1) ;", "line 1, char 5-7: syntax error: `=='"},
      {Preds, "tt == x ;", "line 1, char 3-5: syntax error: `=='"},
      {Preds, "x == tt ;", "line 1, char 5-7: syntax error: `tt'"},
      {Preds, "x ;", "line 1, char 2-3: syntax error: `;'"},
      {Preds, "! x ;", "line 1, char 4-5: syntax error: `;'"},
      // Term lists hold terms only.
      {Terms, "tt ;", "line 1, char 0-2: syntax error: `tt'"},
      {Terms, "x < 1 ;", "line 1, char 2-3: syntax error: `<'"},
      {Terms, "x , y ;", "line 1, char 2-3: syntax error: `,'"},
      {Terms, ") ;", "line 1, char 0-1: syntax error: `)'"},
      {Terms, "(x) ; - ( - x ) ;", ""},
      {Terms, "(x ;", "line 1, char 3-4: syntax error: `;'"},
      // The parser stops at the first offending token: what follows it is
      // never read, so a later lexical fault is not seen.
      {Region, "l : x > 0 ) $", "line 1, char 10-11: syntax error: `)'"},
      {Region, "l : x > $ 0 ;", "line 1, char 8-9: lexical error: `$'"},
      {Region, "l : x = 0 ;", "line 1, char 6-7: lexical error: `='"},
      {Terms, "4611686018427387904 ;", "line 1, char 0-19: lexical error: `4611686018427387904'"},
      // Layout carries no meaning.
      {Region, "l\n:\nx\n>\n0\n,\ny>0;m:tt;", ""},
  };
  // The switch picks the reader for the row; error_of turns a thrown read error into its message.
  for (const auto &r : rows) {
    std::string got = error_of([&] {
      switch (r.k) {
      case Terms:
        terms(r.input);
        break;
      case Preds:
        predicates(r.input);
        break;
      case Region:
        region(r.input);
        break;
      }
    });
    EXPECT_EQ(got, r.error) << r.input;
  }
}

// All rows are read together as one predicate list. Each row is followed by " ;\n", so each row
// becomes exactly one list element, in row order. A row that fails to parse therefore fails the
// whole read, not just its own entry.
TEST_F(PredTest, PrecedenceAndTrees) {
  // Each predicate is a group of its own, so it reads as its formula itself.
  // p, q, r and s stand for the comparisons p > 0 and so on. The solver
  // makes int ^ int a real term and coerces its neighbours with to_real.
  struct row {
    std::string input, expected;
  } rows[] = {
      {"p>0 => q>0 => r>0", "(=> (> p 0) (=> (> q 0) (> r 0)))"},
      {"p>0 || q>0 && r>0", "(or (> p 0) (and (> q 0) (> r 0)))"},
      {"p>0 && q>0 || r>0", "(or (and (> p 0) (> q 0)) (> r 0))"},
      {"p>0 && q>0 && r>0", "(and (and (> p 0) (> q 0)) (> r 0))"},
      {"p>0 || q>0 || r>0", "(or (or (> p 0) (> q 0)) (> r 0))"},
      {"! p>0 && q>0", "(and (not (> p 0)) (> q 0))"},
      {"p>0 => q>0 <=> r>0", "(= (=> (> p 0) (> q 0)) (> r 0))"},
      {"p>0 || q>0 => r>0", "(=> (or (> p 0) (> q 0)) (> r 0))"},
      {"p>0 <=> q>0 || r>0 && s>0", "(= (> p 0) (or (> q 0) (and (> r 0) (> s 0))))"},
      {"! ! tt", "(not (not true))"},
      {"ff", "false"},
      {"x != y", "(not (= x y))"},
      {"! x == 1", "(not (= x 1))"},
      {"(p>0 || q>0) && r>0", "(and (or (> p 0) (> q 0)) (> r 0))"},
      {"a + 1 < b * 2", "(< (+ a 1) (* b 2))"},
      {"a <= b", "(<= a b)"},
      {"a >= b", "(>= a b)"},
      {"a - b - c == 0", "(= (- (- a b) c) 0)"},
      {"a - b + c == 0", "(= (+ (- a b) c) 0)"},
      {"a + b + c == 0", "(= (+ (+ a b) c) 0)"},
      {"a - b * c == 0", "(= (- a (* b c)) 0)"},
      {"a / b * c == 0", "(= (* (div a b) c) 0)"},
      {"a % b / c == 0", "(= (div (mod a b) c) 0)"},
      {"a - - b == 0", "(= (- a (- b)) 0)"},
      {"-3 == x", "(= (- 3) x)"},
      {"(x + 1) * 2 >= y", "(>= (* (+ x 1) 2) y)"},
      {"((x)) == 1", "(= x 1)"},
      {"a * b ^ c == 0", "(= (* (to_real a) (^ b c)) (to_real 0))"},
      {"a ^ b ^ c == 0", "(= (^ (^ a b) (to_real c)) (to_real 0))"},
      {"- x ^ 2 == 0", "(= (^ (- x) 2) (to_real 0))"},
      {"a ^ - b == 0", "(= (^ a (- b)) (to_real 0))"},
  };
  std::string all;
  V expected;
  for (const auto &r : rows) {
    all += r.input + " ;\n";
    expected.push_back(r.expected);
  }
  // One vector comparison checks every row; a mismatch prints both vectors whole.
  EXPECT_EQ(texts(predicates(all)), expected);
  // A term list also uses ";" as separator; nested unary minus keeps both nodes.
  EXPECT_EQ(texts(terms("- ( - x ) ; x * (y + 1) ; 7 ;")), (V{"(- (- x))", "(* x (+ y 1))", "7"}));
}

TEST_F(PredTest, Numerals) {
  // 2147483648 exceeds a 32-bit int, so this checks that the value reaches the solver whole. 007
  // reads as 7, because leading zeros are allowed.
  std::vector<z3::expr> ts = terms("2147483647 ; 2147483648 ; 4611686018427387903 ; 0 ; 007 ;");
  V values;
  for (const z3::expr &t : ts) {
    EXPECT_TRUE(t.is_numeral() && t.is_int());
    // The numeral string gives the decimal value independent of how the term prints.
    values.push_back(Z3_get_numeral_string(*ctx, t));
  }
  EXPECT_EQ(values, (V{"2147483647", "2147483648", "4611686018427387903", "0", "7"}));
  // "/" and "%" are the solver's own division and modulo.
  for (const z3::expr &f : predicates("-7 / 2 == -4 ; -7 % 2 == 1 ; 2 ^ 10 == 1024 ;"))
    EXPECT_TRUE(valid(f)) << f;
}

TEST_F(PredTest, ConversionIsRepeatableAndNamesMeet) {
  Lexing::in_channel in = IO::in_channel_of_string("a : x > 0 ; b : x < y ;");
  Lexing::lexbuf lb(in);
  // main_predicate_assoc reads from lb and returns a conversion that takes a context. Here that
  // conversion is applied three times to the same lexbuf's input.
  auto convert = PredParser::main_predicate_assoc(PredLexer::token, lb);
  auto first = convert(*ctx), second = convert(*ctx);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].first, "a");
  EXPECT_EQ(first[1].first, "b");
  // Each entry pairs a name with a vector of predicates. z3::eq compares the ASTs, so equal terms
  // from the two conversions in ctx match.
  EXPECT_TRUE(z3::eq(first[1].second[0], second[1].second[0]));
  // The identifier x is the integer constant x of the context, in both entries.
  z3::expr x = Z3Helper::mk_const(*ctx, "x");
  // The first argument of x > 0 is the same constant that mk_const gives for "x", so names from
  // separate entries refer to one variable.
  EXPECT_TRUE(z3::eq(first[0].second[0].arg(0), x));
  EXPECT_TRUE(z3::eq(first[1].second[0].arg(0), x));
  // A second context gets terms of its own.
  z3::context other;
  // A context never used before still yields the entry, printed in that context's own terms.
  EXPECT_EQ(convert(other)[0].second[0].to_string(), "(> x 0)");
}

// Counts every token request. "a : tt ; b : x > 0 , tt ;" has 12 tokens plus TK_EOF, so 13 calls
// means each token is fetched once. "a : tt ; ;" stops after its fifth token, and "a : tt" stops
// at TK_EOF, the fourth.
TEST_F(PredTest, ReadsOneTokenAheadAndNeverPastTheEnd) {
  struct row {
    std::string input;
    int calls;
    bool fails;
  } rows[] = {
      {"", 1, false},
      {"a : tt ; b : x > 0 , tt ;", 13, false},
      {"a : tt ; ;", 5, true}, // stops at the second ";"
      {"a : tt", 4, true},     // stops at TK_EOF
  };
  for (const auto &r : rows) {
    Lexing::in_channel in = IO::in_channel_of_string(r.input);
    Lexing::lexbuf lb(in);
    int calls = 0;
    bool ended = false;
    // Wraps the lexer so that any request after TK_EOF fails the test, and notes whether the token
    // just returned was the end.
    auto source = [&](Lexing::lexbuf &b) {
      EXPECT_FALSE(ended) << "token asked for after TK_EOF: " << r.input;
      ++calls;
      parser::symbol_type t = PredLexer::token(b);
      ended = t.kind() == parser::symbol_kind::S_YYEOF;
      return t;
    };
    bool failed = false;
    // Either a parse error or a conversion error counts as a failure here; only PredParser::Error
    // is caught.
    try {
      PredParser::main_predicate_assoc(source, lb)(*ctx);
    } catch (const PredParser::Error &) {
      failed = true;
    }
    EXPECT_EQ(calls, r.calls) << r.input;
    EXPECT_EQ(failed, r.fails) << r.input;
  }
}

TEST_F(PredTest, PredicateListsAndRegionMaps) {
  // A group of several comma-separated predicates becomes one conjunction; a group of one stays
  // itself.
  std::vector<z3::expr> groups = predicates("x > 0 ; y > 0 , tt ; a < b, c > 0, d == 1;");
  EXPECT_EQ(texts(groups), (V{"(> x 0)", "(and (> y 0) true)", "(and (< a b) (> c 0) (= d 1))"}));

  struct row {
    std::string input;
    V expected;
  } rows[] = {
      {"", {}},
      {"# blanks and comments only\n \t\n", {}},
      {"l0 : x >= 0 ; l1 : x >= 0 , y > x ; l0 : tt ;",
       {"l0: (and (>= x 0) true)", "l1: (and (>= x 0) (> y x))"}},
      {"a : x > 0 ;", {"a: (> x 0)"}},
      {"a : x > 0 ; a : y > 0 ;", {"a: (and (> x 0) (> y 0))"}},
      {"a : p > 0 , q > 0 ; a : r > 0 ; a : s > 0 , t > 0 ;",
       {"a: (and (> p 0) (> q 0) (> r 0) (> s 0) (> t 0))"}},
      // Names in bytewise order.
      {"x9 : tt ; x10 : tt ; a' : tt ; a : tt ; L1 : tt ;",
       {"L1: true", "a: true", "a': true", "x10: true", "x9: true"}},
  };
  // Entries that repeat a name are merged in order of appearance into one flat conjunction. For
  // example, "a : p > 0 , q > 0 ; a : r > 0 ;" gives (and p q r), not a nested and. A single
  // predicate under a name is not wrapped.
  for (const auto &r : rows)
    EXPECT_EQ(texts(region(r.input)), r.expected) << r.input;
}

TEST_F(PredTest, LongReadErrorMessagesBreakBeforeTheQuotedText) {
  // "line 1, char 10-N: syntax error: `" is 35 columns for N of two digits.
  for (int width : {77, 78}) {
    // "l : x > 0 " is 10 bytes, so the offending name starts at column 10. The head is 35 columns,
    // the name adds width - 36, and the closing apostrophe adds 1, for exactly `width` columns in
    // total.
    std::string name(width - 36, 'y');
    std::string head = "line 1, char 10-" + std::to_string(10 + name.size()) + ": syntax error:";
    EXPECT_EQ(error_of([&] { region("l : x > 0 " + name + " > 0 ;"); }),
              head + (width == 77 ? " " : "\n") + "`" + name + "'");
  }
}

TEST_F(PredTest, MillionDeepInputs) {
  // A million levels of nesting, used to check that each reader handles input this deep.
  constexpr int n = 1000000;
  std::string sum = "x";
  for (int i = 0; i < n; ++i)
    sum += " + x";
  // "+" groups to the left, so the root is an addition whose second argument is the last x.
  std::vector<z3::expr> s = terms(sum + " ;");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].decl().decl_kind(), Z3_OP_ADD);
  EXPECT_EQ(s[0].arg(1).to_string(), "x");

  std::string open(n, '('), close(n, ')');
  // Redundant parentheses leave no nodes, so both sides reduce to their inner term.
  EXPECT_EQ(texts(predicates(open + "x" + close + " == " + open + "1" + close + " ;")),
            (V{"(= x 1)"}));
  EXPECT_EQ(texts(predicates(open + "x == 1" + close + " ;")), (V{"(= x 1)"}));

  // A million "!" nest into nots, so the root is a not.
  std::vector<z3::expr> nots = predicates(std::string(n, '!') + "tt ;");
  ASSERT_EQ(nots.size(), 1u);
  EXPECT_TRUE(nots[0].is_not());

  std::vector<z3::expr> negs = terms(std::string(n, '-') + "x ;");
  ASSERT_EQ(negs.size(), 1u);
  EXPECT_EQ(negs[0].decl().decl_kind(), Z3_OP_UMINUS);

  // A deep tree still on the parse stack when a syntax error ends the parse.
  EXPECT_EQ(error_of([&] { region("l : " + sum + " )"); }),
            "line 1, char 4000006-4000007: syntax error: `)'");
}
