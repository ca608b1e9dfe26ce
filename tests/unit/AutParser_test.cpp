/*
 * Tests the automaton lexer, the parser and the Automaton reader by turning tokens, parse results
 * and read errors into strings and comparing them with the expected text. lex calls
 * AutLexer::token until it reaches end of input or a lexical error, and show prints a parsed
 * description. command parses a single transition, and read_message runs Automaton::read_aut and
 * returns the message of its read error. The cases cover token boundaries and ranges, precedence
 * and the folding of negation, where errors are placed, the order in which declarations merge, and
 * inputs with a million nestings or items.
 */
#include "AutLexer.hpp"
#include "AutParser.hpp"
#include "Automaton.hpp"
#include "Format.hpp"
#include "IO.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kind = AutParser::parser::symbol_kind;
using symbol = AutParser::parser::symbol_type;

// names.at throws std::out_of_range for a kind that is not in the table, so a token kind missing
// from the table fails the test instead of printing.
std::string kind_name(kind::symbol_kind_type k) {
  static const std::map<kind::symbol_kind_type, std::string> names = {
      {kind::S_YYEOF, "EOF"},        {kind::S_TK_VAR, "VAR"},
      {kind::S_TK_FROM, "FROM"},     {kind::S_TK_INITIAL, "INITIAL"},
      {kind::S_TK_FINAL, "FINAL"},   {kind::S_TK_SKIP, "SKIP"},
      {kind::S_TK_CHOICE, "CHOICE"}, {kind::S_TK_ARROW, "ARROW"},
      {kind::S_TK_ASSIGN, "ASSIGN"}, {kind::S_TK_SEMICOLON, "SEMICOLON"},
      {kind::S_TK_COMMA, "COMMA"},   {kind::S_TK_LPAREN, "LPAREN"},
      {kind::S_TK_RPAREN, "RPAREN"}, {kind::S_TK_LBRACE, "LBRACE"},
      {kind::S_TK_RBRACE, "RBRACE"}, {kind::S_TK_ADD, "ADD"},
      {kind::S_TK_SUB, "SUB"},       {kind::S_TK_MUL, "MUL"},
      {kind::S_TK_DIV, "DIV"},       {kind::S_TK_EQ, "EQ"},
      {kind::S_TK_NEQ, "NEQ"},       {kind::S_TK_LST, "LST"},
      {kind::S_TK_LEQ, "LEQ"},       {kind::S_TK_GST, "GST"},
      {kind::S_TK_GEQ, "GEQ"},       {kind::S_TK_NAT, "NAT"},
      {kind::S_TK_STR, "STR"}};
  return names.at(k);
}

// Prints the start line, then the start and end columns; columns count from 0 and the end is one
// past the last character, so "ab" gives 1:0-2, and the end line is never shown.
std::string show_range(const IO::range &r) {
  return std::to_string(r.first.pos_lnum) + ":" + std::to_string(r.first.column()) + "-" +
         std::to_string(r.second.column());
}

// Only NAT and STR carry a value: NAT prints its int64, so "007" shows as NAT(7), and STR prints
// its text as it was lexed.
std::string show_token(const symbol &s) {
  std::string out = kind_name(s.kind());
  if (s.kind() == kind::S_TK_NAT)
    out += "(" + std::to_string(s.value.as<int64_t>()) + ")";
  else if (s.kind() == kind::S_TK_STR)
    out += "(" + s.value.as<std::string>() + ")";
  return out;
}

// The tokens of the input up to the end of input, separated by blanks; a
// lexical error ends the list with the offending text and its range. With
// ranges, every token is followed by "@line:start-end".
std::string lex(const std::string &input, bool ranges = false) {
  auto in = IO::in_channel_of_string(input);
  Lexing::lexbuf lb(in);
  std::string out;
  for (;;) {
    // One blank goes before every item except the first, including before an error.
    if (!out.empty())
      out += " ";
    try {
      symbol s = AutLexer::token(lb);
      out += show_token(s);
      if (ranges)
        out += "@" + show_range(s.location);
      // The loop ends only on EOF or on a lexical error, so on success EOF is always the last
      // item.
      if (s.kind() == kind::S_YYEOF)
        return out;
    } catch (const AutLexer::Error &) {
      // After a lexical error the lexbuf's lexeme is the offending text, and its range comes from
      // the lexbuf, since no token was built.
      return out + "error `" + lb.lexeme() + "'@" + show_range(IO::range_of_lexbuf(lb));
    }
  }
}

// The lexer takes the longest match: "-->" is one ARROW, while "---->" is SUB SUB ARROW and "->"
// is SUB then GST. A sign never joins a NAT. Keywords match only in lower case and as whole words.
// Names may begin with digits, as "12ab" and "0x1F" show. 4611686018427387903 is the largest NAT
// even with leading zeros. Only the first bad byte is reported, so of "é" only its first byte
// appears.
TEST(AutLexer, Tokens) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "EOF"},
      {" \t\r\n# comment\n\n", "EOF"},
      {"x # comment without line feed", "STR(x) EOF"},
      {"-->", "ARROW EOF"},
      {"--", "SUB SUB EOF"},
      {"--x", "SUB SUB STR(x) EOF"},
      {"---->", "SUB SUB ARROW EOF"},
      {"->", "SUB GST EOF"},
      {"-5", "SUB NAT(5) EOF"},
      {"a:=-1;", "STR(a) ASSIGN SUB NAT(1) SEMICOLON EOF"},
      {"== != < <= > >= <>", "EQ NEQ LST LEQ GST GEQ LST GST EOF"},
      {"||", "CHOICE CHOICE EOF"},
      {"+-*/,;(){}", "ADD SUB MUL DIV COMMA SEMICOLON LPAREN RPAREN LBRACE RBRACE EOF"},
      {"var from initial final skip", "VAR FROM INITIAL FINAL SKIP EOF"},
      {"vars finally fin Skip VAR skip1 initials tt int",
       "STR(vars) STR(finally) STR(fin) STR(Skip) STR(VAR) STR(skip1) STR(initials) STR(tt) "
       "STR(int) EOF"},
      {"12ab _ 'a x' 0x1F", "STR(12ab) STR(_) STR('a) STR(x') STR(0x1F) EOF"},
      {"007 0", "NAT(7) NAT(0) EOF"},
      {"4611686018427387903", "NAT(4611686018427387903) EOF"},
      {"00004611686018427387903", "NAT(4611686018427387903) EOF"},
      {"x#c\ny", "STR(x) STR(y) EOF"},
      // Faults: the offending text alone is the current token.
      {":", "error `:'@1:0-1"},
      {"a : = b", "STR(a) error `:'@1:2-3"},
      {"=", "error `='@1:0-1"},
      {"=>", "error `='@1:0-1"},
      {"!", "error `!'@1:0-1"},
      {"!x", "error `!'@1:0-1"},
      {"1.5", "NAT(1) error `.'@1:1-2"},
      {"4611686018427387904", "error `4611686018427387904'@1:0-19"},
      {"x 99999999999999999999999", "STR(x) error `99999999999999999999999'@1:2-25"},
      {"&&", "error `&'@1:0-1"},
      {"%", "error `%'@1:0-1"},
      {"a\xc3\xa9", "STR(a) error `\xc3'@1:1-2"},
      {std::string("x\0y", 3), "STR(x) error `" + std::string(1, '\0') + "'@1:1-2"},
      {"\x0b", "error `\x0b'@1:0-1"},
  };
  // Each failure message shows the input, so the failing case can be identified.
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(lex(input), expected) << "input: " << input;
}

// Only the line feed moves to the next line, so "\r\n" counts as one line break, and a tab counts
// as one column. EOF takes an empty range at the position after the last character, for example
// 3:0-0 after a final line feed.
TEST(AutLexer, Ranges) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab", "STR(ab)@1:0-2 EOF@1:2-2"},
      {"a\n\tb", "STR(a)@1:0-1 STR(b)@2:1-2 EOF@2:2-2"},
      {"a\r\nb\n", "STR(a)@1:0-1 STR(b)@2:0-1 EOF@3:0-0"},
      {"# c\n  -->  # d\n", "ARROW@2:2-5 EOF@3:0-0"},
      {"x := 10;", "STR(x)@1:0-1 ASSIGN@1:2-4 NAT(10)@1:5-7 SEMICOLON@1:7-8 EOF@1:8-8"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(lex(input, true), expected) << "input: " << input;
}

// Past end of input the lexer keeps returning EOF with the same empty range, so asking for more
// tokens after the end does no harm.
TEST(AutLexer, EndOfInputRepeats) {
  auto in = IO::in_channel_of_string("x\n");
  Lexing::lexbuf lb(in);
  EXPECT_EQ(AutLexer::token(lb).kind(), kind::S_TK_STR);
  for (int i = 0; i < 3; ++i) {
    symbol s = AutLexer::token(lb);
    EXPECT_EQ(s.kind(), kind::S_YYEOF);
    EXPECT_EQ(show_range(s.location), "2:0-0");
  }
}

// Command::print is given through %a and the command c, so each expression prints with its full
// parenthesisation, as the Commands cases show.
std::string show_command(const Command::t &c) {
  return Format::asprintf("@[<h>%a@]", Command::print, c);
}

// The name comes first, then each transition as " | command --> target", in the order the
// declaration stores them.
std::string show_location(const Automaton::location_declaration &d) {
  std::string out = "from " + d.first;
  for (const auto &[command, target] : d.second)
    out += " | " + show_command(command) + " --> " + target;
  return out;
}

// One line each for the name, the variables, the initial and the final
// location, then one line per location declaration in the description's order.
std::string show(const AutParser::description &d) {
  // The variables keep every declared name in order, duplicates included.
  std::string out = d.name + "\nvar:";
  for (const auto &v : d.variables)
    out += " " + v;
  // initial and final are optional, and "none" is printed where no such declaration was given.
  out += "\ninitial: " + d.initial.value_or("none");
  out += "\nfinal: " + d.final.value_or("none");
  for (const auto &l : d.locations)
    out += "\n" + show_location(l);
  return out;
}

// Calls AutParser::main directly, so faults surface as AutLexer::Error or AutParser::Error, and
// there are no declaration checks; "a { }" parses without an initial location.
AutParser::description parse(const std::string &input) {
  auto in = IO::in_channel_of_string(input);
  Lexing::lexbuf lb(in);
  return AutParser::main(AutLexer::token, lb);
}

TEST(AutParser, WorkedExample) {
  const std::string input = "counter {\n"
                            "  var x, n;\n"
                            "  initial l0;\n"
                            "  from l0\n"
                            "    | x := 0 --> l1;\n"
                            "  from l1\n"
                            "    | x < n --> l2;\n"
                            "    | x >= n --> l3;\n"
                            "  from l2\n"
                            "    | x := x + 1 - -1 * 2 --> l1;\n"
                            "  final l3;\n"
                            "  var y;\n"
                            "  from l3\n"
                            "    | y := -(x - n) --> l3;\n"
                            "    | x != -5 --> l0;\n"
                            "  from l0\n"
                            "    | skip --> l0;\n"
                            "  from l4\n"
                            "}\n";
  // Locations come out in reverse file order, while transitions inside one location keep file
  // order. The repeated "from l0" stays a separate entry, and l4 has none. Variables keep file
  // order, including the late "var y". Minus before a parenthesised group becomes subtraction from
  // 0, but "-1" and "-5" stay literals.
  EXPECT_EQ(show(parse(input)), "counter\n"
                                "var: x n y\n"
                                "initial: l0\n"
                                "final: l3\n"
                                "from l4\n"
                                "from l0 | skip --> l0\n"
                                "from l3 | y := (0 - (x - n)) --> l3 | x != -5 --> l0\n"
                                "from l2 | x := ((x + 1) - (-1 * 2)) --> l1\n"
                                "from l1 | x < n --> l2 | x >= n --> l3\n"
                                "from l0 | x := 0 --> l1");
}

// Variable lists are joined with duplicates kept, and a later initial or final replaces an earlier
// one. Each from opens a new entry even when the name repeats, with the newest first.
TEST(AutParser, Declarations) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a { }", "a\nvar:\ninitial: none\nfinal: none"},
      {"a { var x, y; var x; }", "a\nvar: x y x\ninitial: none\nfinal: none"},
      {"a { initial l0; final f0; initial l1; final f1; }", "a\nvar:\ninitial: l1\nfinal: f1"},
      {"a { from l }", "a\nvar:\ninitial: none\nfinal: none\nfrom l"},
      {"a { from l from m var x; }", "a\nvar: x\ninitial: none\nfinal: none\nfrom m\nfrom l"},
      {"a { from l | skip --> m; from l | skip --> n; }",
       "a\nvar:\ninitial: none\nfinal: none\nfrom l | skip --> n\nfrom l | skip --> m"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(show(parse(input)), expected) << "input: " << input;
}

// The command of a single transition, as Command.print shows it.
std::string command(const std::string &text) {
  // The text becomes the only transition of location l, and at throws if the parse put nothing
  // there.
  auto d = parse("a { from l | " + text + " --> l; }");
  return show_command(d.locations.at(0).second.at(0).first);
}

// Subtraction and division group to the left, and * and / bind tighter than + and -. Unary minus
// binds tighter than *. Parentheses that group nothing leave no trace. A guard compares exactly
// two expressions.
TEST(AutParser, Commands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"skip", "skip"},
      // Negation folds on the operand as built.
      {"x := - - 3", "x := 3"},
      {"x := -(3)", "x := -3"},
      {"x := - x", "x := (0 - x)"},
      {"x := - - x", "x := (0 - (0 - x))"},
      {"x := - 4611686018427387903", "x := -4611686018427387903"},
      {"x := 0 - 3", "x := (0 - 3)"},
      {"x := -(2 + 3)", "x := (0 - (2 + 3))"},
      {"x := 2 * 3", "x := (2 * 3)"},
      // Precedence and grouping.
      {"x := 1 - 2 - 3", "x := ((1 - 2) - 3)"},
      {"x := a - b + c", "x := ((a - b) + c)"},
      {"x := 1 - 2 * 3", "x := (1 - (2 * 3))"},
      {"x := 8 / 2 / 2", "x := ((8 / 2) / 2)"},
      {"x := a / b * c", "x := ((a / b) * c)"},
      {"x := - y * z", "x := ((0 - y) * z)"},
      {"x := 2 * - 3", "x := (2 * -3)"},
      {"x := a - - b", "x := (a - (0 - b))"},
      {"x := (y)", "x := y"},
      {"x := ((a + b) * c)", "x := ((a + b) * c)"},
      // Guards.
      {"3 > x", "3 > x"},
      {"- x + 1 == 0", "((0 - x) + 1) == 0"},
      {"-(x + 1) * 2 <= y - 1", "((0 - (x + 1)) * 2) <= (y - 1)"},
      {"x < y", "x < y"},
      {"x != y", "x != y"},
      {"x >= y", "x >= y"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(command(input), expected) << "input: " << input;
}

// The message of the read error of the input, or "ok".
std::string read_message(const std::string &input) {
  // Goes through Automaton::read_aut, so the declaration checks run and every fault arrives as
  // IO::Read_error; any other exception escapes and fails the test.
  auto in = IO::in_channel_of_string(input);
  Lexing::lexbuf lb(in);
  try {
    Automaton::read_aut(lb);
    return "ok";
  } catch (const IO::Read_error &e) {
    return e.message();
  }
}

// Each message names the first token that cannot continue the parse, with its line and its columns
// as show_range counts them. At end of input the token is empty, as "a { var x ;" shows at 11-11.
// "(x < y)" fails at "<" because parentheses hold only an expression, and "x = y" is a lexical
// error because "=" alone is no token.
TEST(AutParser, SyntaxErrors) {
  // In "a{from l| ..." the first token of the command is at column 10.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a{from l| x --> l;}", "line 1, char 12-15: syntax error: `-->'"},
      {"a{from l| 1 --> l;}", "line 1, char 12-15: syntax error: `-->'"},
      {"a{from l| --> l;}", "line 1, char 10-13: syntax error: `-->'"},
      {"a{from l| x ) --> l;}", "line 1, char 12-13: syntax error: `)'"},
      {"a{from l| x skip --> l;}", "line 1, char 12-16: syntax error: `skip'"},
      {"a{from l| skip x --> l;}", "line 1, char 15-16: syntax error: `x'"},
      {"a{from l| (x < y) --> l;}", "line 1, char 13-14: syntax error: `<'"},
      {"a{from l| x < y < z --> l;}", "line 1, char 16-17: syntax error: `<'"},
      {"a{from l| x := y < z --> l;}", "line 1, char 17-18: syntax error: `<'"},
      {"a{from l| - x := 1 --> l;}", "line 1, char 14-16: syntax error: `:='"},
      {"a{from l| (x) := 1 --> l;}", "line 1, char 14-16: syntax error: `:='"},
      {"a{from l| x := --> l;}", "line 1, char 15-18: syntax error: `-->'"},
      {"a{from l| x + --> l;}", "line 1, char 14-17: syntax error: `-->'"},
      {"a{from l| x := (1 --> l;}", "line 1, char 18-21: syntax error: `-->'"},
      {"a{from l| skip --> l}", "line 1, char 20-21: syntax error: `}'"},
      {"a{from l| skip --> l | skip --> l;}", "line 1, char 21-22: syntax error: `|'"},
      {"a{from l| skip --> 5;}", "line 1, char 19-20: syntax error: `5'"},
      {"a{from l| skip l;}", "line 1, char 15-16: syntax error: `l'"},
      {"a{from ;}", "line 1, char 7-8: syntax error: `;'"},
      {"a{var ;}", "line 1, char 6-7: syntax error: `;'"},
      {"a{var x, ;}", "line 1, char 9-10: syntax error: `;'"},
      {"a{var x y ;}", "line 1, char 8-9: syntax error: `y'"},
      {"a{var skip ;}", "line 1, char 6-10: syntax error: `skip'"},
      {"a{initial l0 from l0}", "line 1, char 13-17: syntax error: `from'"},
      {"a{final ;}", "line 1, char 8-9: syntax error: `;'"},
      {"a{x}", "line 1, char 2-3: syntax error: `x'"},
      {"a{|skip --> l;}", "line 1, char 2-3: syntax error: `|'"},
      {"", "line 1, char 0-0: syntax error: `'"},
      {"a { var x ;", "line 1, char 11-11: syntax error: `'"},
      {"a { } }", "line 1, char 6-7: syntax error: `}'"},
      {"a { } b", "line 1, char 6-7: syntax error: `b'"},
      {"{ }", "line 1, char 0-1: syntax error: `{'"},
      {"var { }", "line 1, char 0-3: syntax error: `var'"},
      {"int main() {\n  int x;\n}\n", "line 1, char 4-8: syntax error: `main'"},
      // A lexical fault is seen only when its token is asked for.
      {"a { } %", "line 1, char 6-7: lexical error: `%'"},
      {"a{from l| x < ) %", "line 1, char 14-15: syntax error: `)'"},
      {"a{from l| x = y --> l;}", "line 1, char 12-13: lexical error: `='"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(read_message(input), expected) << "input: " << input;
}

TEST(AutParser, ReadsOneTokenAhead) {
  // The parser asks for exactly the tokens up to the end of input, or up to
  // the offending one, and never for one after it.
  const std::vector<std::pair<std::string, int>> cases = {
      {"a { }", 4},
      {"a { from l | skip --> l; }", 11},
      {"a { } } %", 4},
      {"a { from l | x < ) % %", 8},
  };
  // A fresh channel and lexbuf for each case keep the call counts from mixing.
  for (const auto &[input, calls] : cases) {
    auto in = IO::in_channel_of_string(input);
    Lexing::lexbuf lb(in);
    int n = 0;
    // The wrapper counts every token the parser asks for and passes each call on to the real
    // lexer.
    auto counting = [&n](Lexing::lexbuf &b) {
      ++n;
      return AutLexer::token(b);
    };
    try {
      // For "a { } } %" the stray "}" is the fourth call and "%" is never lexed, so the error is a
      // syntax error and not a lexical one. "a { }" takes 4 calls, its three tokens and then EOF.
      AutParser::main(counting, lb);
    } catch (const AutParser::Error &) {
    }
    // The expected count for "a { from l | skip --> l; }" is its ten tokens plus EOF, which makes
    // 11.
    EXPECT_EQ(n, calls) << "input: " << input;
  }
}

// Each declaration is merged into the accumulator that the call before returned. Variables are
// appended, a later initial overwrites, each location goes to the front so that b comes before a,
// and final stays unset because it is never given.
TEST(AutParser, MergeDeclaration) {
  AutParser::accumulator acc;
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Variables{{"x", "y"}});
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Location{{"a", {}}});
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Initial{"a"});
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Variables{{"x"}});
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Location{{"b", {}}});
  acc = AutParser::merge_declaration(std::move(acc), AutParser::Initial{"b"});
  EXPECT_EQ(acc.variables, (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(acc.initial, "b");
  EXPECT_FALSE(acc.final);
  ASSERT_EQ(acc.locations.size(), 2u);
  EXPECT_EQ(acc.locations[0].first, "b");
  EXPECT_EQ(acc.locations[1].first, "a");
}

TEST(ReadAut, Failures) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ex {\n  var x;\n  initial a;\n  final b;\n  from a | x := y --> b;\n}\n",
       "line 7, char 0-0: undeclared variable: `y'"},
      {"ex {\n  var x;\n  final b;\n  from a | x := y --> b;\n}\n",
       "line 6, char 0-0: missing declaration: `initial'"},
      {"a { }", "line 1, char 5-5: missing declaration: `initial'"},
      {"a { initial l; }", "line 1, char 16-16: missing declaration: `final'"},
      {"a { final l; }", "line 1, char 14-14: missing declaration: `initial'"},
      // A syntax error comes before the declaration checks.
      {"a { from l | skip --> l }", "line 1, char 24-25: syntax error: `}'"},
      // The assigned variable is checked before its expression.
      {"a { initial l; final l; from l | x := y --> l; }",
       "line 1, char 48-48: undeclared variable: `x'"},
      // The block nearest the end of the file is checked first.
      {"a { initial l; final l;\nfrom l | u < 1 --> l;\nfrom l | v < 1 --> l;\n}",
       "line 4, char 1-1: undeclared variable: `v'"},
      {"a { initial l; final l; var x; from l | x := x + 1 --> l; } # done", "ok"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(read_message(input), expected) << "input: " << input;
}

TEST(ReadAut, TransitionsFollowTheFile) {
  // Two separate "from a" blocks and a var declaration after the transitions exercise how the
  // reader joins them.
  auto in = IO::in_channel_of_string("ex { var x; initial a; final b;\n"
                                     "from a | x := 1 --> b; | skip --> a;\n"
                                     "from b | x > 0 --> a;\n"
                                     "from a | x < 0 --> c;\n"
                                     "var y; }\n");
  Lexing::lexbuf lb(in);
  Automaton::t a = Automaton::read_aut(lb);
  EXPECT_EQ(Automaton::name(a), "ex");
  // The variables of both var declarations are kept in the order they appear.
  EXPECT_EQ(Automaton::variables(a), (std::vector<std::string>{"x", "y"}));
  // c is a node even though it appears only as a target.
  EXPECT_EQ(Automaton::nodes(a), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Automaton::initial(a), "a");
  EXPECT_EQ(Automaton::final(a), "b");
  auto list = [](const std::vector<Automaton::transition> &ts) {
    std::string out;
    for (const auto &[c, l] : ts)
      out += show_command(c) + " / " + l + "; ";
    return out;
  };
  // succ joins the transitions of both "from a" blocks in file order.
  EXPECT_EQ(list(Automaton::succ(a, "a")), "x := 1 / b; skip / a; x < 0 / c; ");
  // pred of a lists each incoming command with the location it leaves.
  EXPECT_EQ(list(Automaton::pred(a, "a")), "skip / a; x > 0 / b; ");
}

// Inputs shaped by a million nestings or items must not be limited by the
// call stack.
constexpr int million = 1000000;

// Faults are not caught here, so a read error fails the test with an exception.
Automaton::t read_text(const std::string &text) {
  auto in = IO::in_channel_of_string(text);
  Lexing::lexbuf lb(in);
  return Automaton::read_aut(lb);
}

// Declares x, makes l both initial and final, and opens "from l", so that each test only adds
// transitions and the closing brace.
const std::string header = "a { var x; initial l; final l; from l ";

TEST(ReadAut, DeepParentheses) {
  // The text nests 7 a million levels deep inside parentheses.
  std::string text = header + "| x := " + std::string(million, '(') + "7" +
                     std::string(million, ')') + " --> l; }";
  Automaton::t a = read_text(text);
  ASSERT_EQ(Automaton::succ(a, "l").size(), 1u);
  // The grouping leaves no node behind, so the command is the bare literal.
  EXPECT_EQ(show_command(Automaton::succ(a, "l")[0].first), "x := 7");
}

TEST(ReadAut, ManyPrefixMinusSigns) {
  // Every sign is followed by a blank, so each is lexed as its own SUB token.
  std::string minuses;
  for (int i = 0; i < million; ++i)
    minuses += "- ";
  // An even number of signs folds back to the literal.
  Automaton::t a = read_text(header + "| x := " + minuses + "- 3 --> l; }");
  // With the extra "- " there are a million and one signs before 3, and the fold leaves the
  // negative literal -3.
  EXPECT_EQ(show_command(Automaton::succ(a, "l").at(0).first), "x := -3");
  // On a variable every sign is one more subtraction from 0.
  Automaton::t b = read_text(header + "| x := " + minuses + "x --> l; }");
  const auto *assign = std::get_if<Command::Assign>(&Automaton::succ(b, "l").at(0).first);
  ASSERT_NE(assign, nullptr);
  // Follows the right operand of each nested Bin down to x; each sign adds one subtraction from 0,
  // so the depth is exactly a million.
  int depth = 0;
  for (const auto *e = assign->expr.get();
       const auto *bin = std::get_if<Command::Expression::Bin>(e); e = bin->right.get())
    ++depth;
  EXPECT_EQ(depth, million);
}

TEST(ReadAut, ManyTransitions) {
  std::string text = header;
  for (int i = 0; i < million; ++i)
    text += "| skip --> l;\n";
  text += "}";
  Automaton::t a = read_text(text);
  // The duplicate transitions are all kept and not merged, and each counts once in succ and once
  // in pred of l.
  EXPECT_EQ(Automaton::succ(a, "l").size(), static_cast<std::size_t>(million));
  EXPECT_EQ(Automaton::pred(a, "l").size(), static_cast<std::size_t>(million));
}

} // namespace
