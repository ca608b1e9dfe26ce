/*
 * Checks the lexer, the parser and the translation into automaton declarations of a small C-like
 * program language by turning each result into text and comparing it with an expected string.
 * Every helper builds an in_channel over a string and a lexbuf over that channel, then runs one
 * entry point: PrgLexer::token in lex, PrgParser::parse in parse, PrgParser::main in declare, or
 * Automaton::read_prg in read_message. Statement trees, conditions and declaration lists are
 * printed through Format boxes, so the expected strings depend on the Command printers. The tests
 * cover tokens and their positions, operator precedence, how for, ++, -- and negation are
 * rewritten, error messages, location naming, and inputs nested a million levels deep.
 */
#include "PrgParser.hpp"

#include "Automaton.hpp"
#include "Command.hpp"
#include "IO.hpp"
#include "PrgLexer.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>
#include <vector>

namespace {

using PrgParser::parser;
using kind = parser::symbol_kind;

// Gives a position as line:column, with lines counted from 1 and columns from 0, so the first
// character of an input is "1:0".
std::string pos(const Lexing::position &p) {
  return std::to_string(p.pos_lnum) + ":" + std::to_string(p.column());
}

// Uses at() rather than operator[], so a token kind missing from the table throws
// std::out_of_range instead of printing an empty name; any new token kind has to be added here
// before lex can show it.
std::string token_name(kind::symbol_kind_type k) {
  static const std::map<kind::symbol_kind_type, std::string> names = {
      {kind::S_YYEOF, "TK_EOF"},
      {kind::S_TK_VAR, "TK_VAR"},
      {kind::S_TK_ASSERT, "TK_ASSERT"},
      {kind::S_TK_IF, "TK_IF"},
      {kind::S_TK_ELSE, "TK_ELSE"},
      {kind::S_TK_WHILE, "TK_WHILE"},
      {kind::S_TK_FOR, "TK_FOR"},
      {kind::S_TK_SKIP, "TK_SKIP"},
      {kind::S_TK_SEMICOLON, "TK_SEMICOLON"},
      {kind::S_TK_COMMA, "TK_COMMA"},
      {kind::S_TK_ASSIGN, "TK_ASSIGN"},
      {kind::S_TK_LPAREN, "TK_LPAREN"},
      {kind::S_TK_RPAREN, "TK_RPAREN"},
      {kind::S_TK_LBRACE, "TK_LBRACE"},
      {kind::S_TK_RBRACE, "TK_RBRACE"},
      {kind::S_TK_ADD, "TK_ADD"},
      {kind::S_TK_SUB, "TK_SUB"},
      {kind::S_TK_MUL, "TK_MUL"},
      {kind::S_TK_DIV, "TK_DIV"},
      {kind::S_TK_INC, "TK_INC"},
      {kind::S_TK_DEC, "TK_DEC"},
      {kind::S_TK_EQ, "TK_EQ"},
      {kind::S_TK_NEQ, "TK_NEQ"},
      {kind::S_TK_LST, "TK_LST"},
      {kind::S_TK_LEQ, "TK_LEQ"},
      {kind::S_TK_GST, "TK_GST"},
      {kind::S_TK_GEQ, "TK_GEQ"},
      {kind::S_TK_NAT, "TK_NAT"},
      {kind::S_TK_STR, "TK_STR"}};
  return names.at(k);
}

// The tokens of an input, blank-separated, up to TK_EOF or a lexical error
// (shown as ERROR`text'@range); with ranges when asked for.
std::string lex(const std::string &input, bool ranges = false) {
  Lexing::in_channel in = IO::in_channel_of_string(input);
  Lexing::lexbuf lb(in);
  std::string out;
  // A blank goes before every entry except the first, and that includes an error entry, which
  // gives "TK_STR(x) ERROR`!'@1:2-3".
  for (;;) {
    if (!out.empty())
      out += " ";
    try {
      // May throw PrgLexer::Error; the lexbuf then still holds the rejected lexeme and its start
      // and current positions, and the catch below reads them.
      parser::symbol_type t = PrgLexer::token(lb);
      out += token_name(t.kind());
      if (t.kind() == kind::S_TK_NAT)
        out += "(" + std::to_string(t.value.as<int64_t>()) + ")";
      if (t.kind() == kind::S_TK_STR)
        out += "(" + t.value.as<std::string>() + ")";
      // Only the end column is shown, not the end line, so a token that spans lines would show
      // only the column it ends at.
      if (ranges)
        out += "@" + pos(t.location.first) + "-" + std::to_string(t.location.second.column());
      if (t.kind() == kind::S_YYEOF)
        return out;
    } catch (const PrgLexer::Error &) {
      return out + "ERROR`" + lb.lexeme() + "'@" + pos(lb.start_p()) + "-" +
             std::to_string(lb.curr_p().column());
    }
  }
}

TEST(PrgLexer, Tokens) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "TK_EOF"},
      {" \t\r\n# directive\n// line\n/* block\n */ \n", "TK_EOF"},
      {"// last line", "TK_EOF"},
      {"# last line", "TK_EOF"},
      {"#include <stdio.h>\n// a comment\nint main() {",
       "TK_VAR TK_STR(main) TK_LPAREN TK_RPAREN TK_LBRACE TK_EOF"},
      {"/* x */y", "TK_STR(y) TK_EOF"},
      {"/**/y", "TK_STR(y) TK_EOF"},
      {"/* a **/y", "TK_STR(y) TK_EOF"},
      {"/*/y*/z", "TK_STR(z) TK_EOF"},
      {"/* a /* b */ c */", "TK_STR(c) TK_MUL TK_DIV TK_EOF"},
      {"/* // # */q", "TK_STR(q) TK_EOF"},
      {"# a /* b\nc", "TK_STR(c) TK_EOF"},
      {"// a /* b\nc", "TK_STR(c) TK_EOF"},
      {"a/b", "TK_STR(a) TK_DIV TK_STR(b) TK_EOF"},
      {"x++;", "TK_STR(x) TK_INC TK_SEMICOLON TK_EOF"},
      {"i<=n", "TK_STR(i) TK_LEQ TK_STR(n) TK_EOF"},
      {"===", "TK_EQ TK_ASSIGN TK_EOF"},
      {"+++", "TK_INC TK_ADD TK_EOF"},
      {"---", "TK_DEC TK_SUB TK_EOF"},
      {"x-->0", "TK_STR(x) TK_DEC TK_GST TK_NAT(0) TK_EOF"},
      {"!= < > <= >= , ; ( ) { } * /",
       "TK_NEQ TK_LST TK_GST TK_LEQ TK_GEQ TK_COMMA TK_SEMICOLON TK_LPAREN TK_RPAREN "
       "TK_LBRACE TK_RBRACE TK_MUL TK_DIV TK_EOF"},
      {"int assert if else while for skip",
       "TK_VAR TK_ASSERT TK_IF TK_ELSE TK_WHILE TK_FOR TK_SKIP TK_EOF"},
      {"integer iff format skip1 Int WHILE return",
       "TK_STR(integer) TK_STR(iff) TK_STR(format) TK_STR(skip1) TK_STR(Int) TK_STR(WHILE) "
       "TK_STR(return) TK_EOF"},
      {"12ab _ x' 0x1F", "TK_STR(12ab) TK_STR(_) TK_STR(x') TK_STR(0x1F) TK_EOF"},
      {"4611686018427387903 007", "TK_NAT(4611686018427387903) TK_NAT(7) TK_EOF"},
      {"-5", "TK_SUB TK_NAT(5) TK_EOF"},
      // Lexical errors quote the offending token and point at it.
      {"x !y", "TK_STR(x) ERROR`!'@1:2-3"},
      {"&&", "ERROR`&'@1:0-1"},
      {"||", "ERROR`|'@1:0-1"},
      {"4611686018427387904", "ERROR`4611686018427387904'@1:0-19"},
      {"0004611686018427387904", "ERROR`0004611686018427387904'@1:0-22"},
      {"1.5", "TK_NAT(1) ERROR`.'@1:1-2"},
      {"x /* never closed", "TK_STR(x) ERROR`'@1:17-17"},
      {"/*\n\n", "ERROR`'@3:0-0"},
      {"\xc2\xbb", "ERROR`\xc2'@1:0-1"},
  };
  // The input is streamed into the failure message so that a failing row can be identified.
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(lex(input), expected) << input;
}

// The NUL byte is appended on its own because a string literal would end at it. Each character is
// followed by x, and the error covers only that first byte, columns 0 to 1. The character is
// printed as an int because most of these are unprintable.
TEST(PrgLexer, CharactersThatStartNoToken) {
  for (char c : std::string("%^:.\"@$?~[]\\`\v\f\x7f") + '\0' + "\x80\xff")
    EXPECT_EQ(lex(std::string(1, c) + "x"), std::string("ERROR`") + c + "'@1:0-1") << int(c);
}

// A tab counts as one column, "\r\n" is a single line break, and the end-of-file token sits just
// past the last character, on the last line.
TEST(PrgLexer, Positions) {
  const std::pair<std::string, std::string> cases[] = {
      {"x\n\ty", "TK_STR(x)@1:0-1 TK_STR(y)@2:1-2 TK_EOF@2:2-2"},
      {"/* a\nb\nc */ x\n", "TK_STR(x)@3:5-6 TK_EOF@4:0-0"},
      {"a\r\nb", "TK_STR(a)@1:0-1 TK_STR(b)@2:0-1 TK_EOF@2:1-1"},
      {"#x\n// y\nz", "TK_STR(z)@3:0-1 TK_EOF@3:1-1"},
      {"a==b", "TK_STR(a)@1:0-1 TK_EQ@1:1-3 TK_STR(b)@1:3-4 TK_EOF@1:4-4"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(lex(input, true), expected) << input;
}

TEST(PrgLexer, LongCommentsCountTheirLines) {
  std::string comment = "/*";
  for (int i = 0; i < 100000; ++i)
    comment += " ****** line of a long comment /* // #\n";
  EXPECT_EQ(lex(comment + "*/ x", true), "TK_STR(x)@100001:3-4 TK_EOF@100001:4-4");
}

// The statement tree, with positions as line:column.
std::string show(const PrgParser::statement &s);

// A null condition is the nondeterministic "*" of the source; otherwise the predicate is printed
// inside its own box.
std::string show_cond(const PrgParser::condition &c) {
  return c ? Format::asprintf("@[%a@]", Command::Predicate::print, *c) : "*";
}

// Block is the fallback case: std::get throws std::bad_variant_access if a statement kind is added
// without a branch here.
std::string show(const PrgParser::statement &s) {
  std::string at = "@" + pos(s.position);
  if (std::holds_alternative<PrgParser::SkipStatement>(s.kind))
    return "Skip" + at;
  if (const auto *a = std::get_if<PrgParser::AssignStatement>(&s.kind))
    return "Assign" + at + "(" + a->var + ", " +
           Format::asprintf("@[%a@]", Command::Expression::print, a->expr) + ")";
  if (const auto *i = std::get_if<PrgParser::IfStatement>(&s.kind))
    return "If" + at + "(" + show_cond(i->cond) + ", " + show(*i->then_statement) + ", " +
           (i->else_statement ? show(*i->else_statement) : "-") + ")";
  if (const auto *w = std::get_if<PrgParser::WhileStatement>(&s.kind))
    return "While" + at + "(" + show_cond(w->cond) + ", " + show(*w->body) + ")";
  if (const auto *as = std::get_if<PrgParser::AssertStatement>(&s.kind))
    return "Assert" + at + "(" + show_cond(as->cond) + ")";
  std::string out = "Block" + at + "[";
  const auto &b = std::get<PrgParser::BlockStatement>(s.kind);
  for (std::size_t k = 0; k < b.statements.size(); ++k)
    out += (k ? ", " : "") + show(*b.statements[k]);
  return out + "]";
}

// Lets both PrgParser::Error and PrgLexer::Error escape, as ErrorsAreTheParserAndLexerExceptions
// checks.
PrgParser::program parse(const std::string &text) {
  Lexing::in_channel in = IO::in_channel_of_string(text);
  Lexing::lexbuf lb(in);
  return PrgParser::parse(PrgLexer::token, lb);
}

// The message that reading the program as an automaton gives, or "ok".
std::string read_message(const std::string &text) {
  Lexing::in_channel in = IO::in_channel_of_string(text);
  Lexing::lexbuf lb(in);
  try {
    // Both parse and lexical faults reach the catch as IO::Read_error, with messages of the form
    // "line L, char a-b: kind: `text'".
    Automaton::read_prg(lb);
    return "ok";
  } catch (const IO::Read_error &e) {
    return e.message();
  }
}

// Declarations move into p.variables. Each run of simple statements is wrapped in a Block. x++
// becomes x := x + 1. A for loop becomes Block[init, While(cond, Block[body, step])]. "else ;"
// becomes an empty Block, and the literal -2 stays a single negative constant.
TEST(PrgParser, WorkedExample) {
  PrgParser::program p = parse("int main() {\n"
                               "  int x, n;\n"
                               "  int i, j;\n"
                               "  x = 0;\n"
                               "  while (x < n) x++;\n"
                               "  for (i = 0, j = 1; i < n; i++) j = j * -2;\n"
                               "  if (*) assert(x == n); else ;\n"
                               "}\n");
  EXPECT_EQ(p.name, "main");
  EXPECT_EQ(p.variables, (std::vector<std::string>{"x", "n", "i", "j"}));
  EXPECT_EQ(pos(p.exit_position), "8:0");
  EXPECT_EQ(show(*p.body), "Block@1:11["
                           "Block@4:2[Assign@4:2(x, 0)], "
                           "While@5:2(x < n, Block@5:16[Assign@5:16(x, (x + 1))]), "
                           "Block@6:2[Block@6:7[Assign@6:7(i, 0), Assign@6:14(j, 1)], "
                           "While@6:20(i < n, Block@6:32[Block@6:33[Assign@6:33(j, (j * -2))], "
                           "Block@6:28[Assign@6:28(i, (i + 1))]])], "
                           "If@7:2(*, Assert@7:9(x == n), Block@7:29[])]");
}

TEST(PrgParser, Programs) {
  PrgParser::program p = parse("int main() { }");
  EXPECT_EQ(p.name, "main");
  EXPECT_TRUE(p.variables.empty());
  EXPECT_EQ(show(*p.body), "Block@1:11[]");
  EXPECT_EQ(pos(p.exit_position), "1:13");

  // Duplicate declarations are kept in order with no error, and comments after the closing brace
  // are accepted.
  p = parse("int p() { int x, y; int x; skip; } # trailing\n/* comment */\n");
  EXPECT_EQ(p.name, "p");
  EXPECT_EQ(p.variables, (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(show(*p.body), "Block@1:8[Skip@1:27]");

  // An empty statement after the declarations sits at the end of their ";".
  EXPECT_EQ(show(*parse("int main() { int x; ; }").body), "Block@1:11[Block@1:19[]]");
}

// The body's statements of "int main() { ... }", which start at column 13.
std::string statements_of(const std::string &text) {
  // Cuts 11 characters for "Block@1:11[" and one more for the closing "]", which is 12 in all;
  // this only works while the opening brace stays at column 11.
  std::string body = show(*parse("int main() { " + text + " }").body);
  return body.substr(11, body.size() - 12); // without "Block@1:11[" and "]"
}

TEST(PrgParser, Expressions) {
  // A minus written before a literal folds into a negative constant, even with parentheses or a
  // second minus: "-(3)" gives -3 and "- -3" gives 3. Any other operand becomes 0 - e. The rows
  // "-2 * y" and "- a * b" show that unary minus binds tighter than *.
  const std::pair<std::string, std::string> cases[] = {
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"8 - 2 - 1", "((8 - 2) - 1)"},
      {"8 / 2 * 3", "((8 / 2) * 3)"},
      {"a - b * c", "(a - (b * c))"},
      {"(a - b) * c", "((a - b) * c)"},
      {"((a))", "a"},
      {"-3", "-3"},
      {"- -3", "3"},
      {"-(3)", "-3"},
      {"-(2 + 3)", "(0 - (2 + 3))"},
      {"-y", "(0 - y)"},
      {"- - y", "(0 - (0 - y))"},
      {"-2 * y", "(-2 * y)"},
      {"- a * b", "((0 - a) * b)"},
      {"a - - b", "(a - (0 - b))"},
      {"0 - 3", "(0 - 3)"},
      {"-4611686018427387903", "-4611686018427387903"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(statements_of("x = " + text + ";"), "Block@1:13[Assign@1:13(x, " + expected + ")]")
        << text;
}

TEST(PrgParser, Statements) {
  // An empty statement or part takes the end of the token before it. In "for (; *; ) skip;" the
  // empty init sits at 1:18, the end of "(", and the While sits at 1:19, the end of the first ";".
  // A bare variable used as a condition becomes x != 0, and an else attaches to the nearest if.
  const std::pair<std::string, std::string> cases[] = {
      {"x++, y--;", "Block@1:13[Assign@1:13(x, (x + 1)), Assign@1:18(y, (y - 1))]"},
      {"skip;", "Skip@1:13"},
      {";", "Block@1:12[]"},
      {"x = 1; ;", "Block@1:13[Assign@1:13(x, 1)], Block@1:19[]"},
      {"{ }", "Block@1:13[]"},
      {"{ { skip; } }", "Block@1:13[Block@1:15[Skip@1:17]]"},
      {"assert(*);", "Assert@1:13(*)"},
      {"assert(x);", "Assert@1:13(x != 0)"},
      {"while (x) skip;", "While@1:13(x != 0, Skip@1:23)"},
      {"while (* ) skip;", "While@1:13(*, Skip@1:24)"},
      {"while (x >= -1) ;", "While@1:13(x >= -1, Block@1:28[])"},
      {"if ((x) < 3) skip;", "If@1:13(x < 3, Skip@1:26, -)"},
      {"if (a) ; else ;", "If@1:13(a != 0, Block@1:19[], Block@1:26[])"},
      {"if (a) if (b) skip; else skip;",
       "If@1:13(a != 0, If@1:20(b != 0, Skip@1:27, Skip@1:38), -)"},
      {"if (a) skip; else if (b) skip; else skip;",
       "If@1:13(a != 0, Skip@1:20, If@1:31(b != 0, Skip@1:38, Skip@1:49))"},
      {"for (; *; ) skip;",
       "Block@1:13[Block@1:18[], While@1:19(*, Block@1:24[Skip@1:25, Block@1:22[]])]"},
      {"for (;x;) ;",
       "Block@1:13[Block@1:18[], While@1:19(x != 0, Block@1:22[Block@1:22[], Block@1:21[]])]"},
      {"for (i = 0; i < n; i++, j--) ;",
       "Block@1:13[Block@1:18[Assign@1:18(i, 0)], While@1:24(i < n, Block@1:41[Block@1:41[], "
       "Block@1:32[Assign@1:32(i, (i + 1)), Assign@1:37(j, (j - 1))]])]"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(statements_of(text), expected) << text;
}

// Every piece of a for, including the step that is moved after the body, keeps the line and column
// it has in the source.
TEST(PrgParser, ForPositionsFollowTheSource) {
  PrgParser::program p = parse("int main() {\n  for (i = 0; i < 3; i++) skip;\n}");
  EXPECT_EQ(show(*p.body), "Block@1:11[Block@2:2[Block@2:7[Assign@2:7(i, 0)], "
                           "While@2:13(i < 3, Block@2:25[Skip@2:26, "
                           "Block@2:21[Assign@2:21(i, (i + 1))]])]]");
}

TEST(PrgParser, Errors) {
  // Columns count from the start of the line, and a fault at end of input quotes an empty text at
  // the last position. Declarations are only allowed at the start of the function body. An
  // expression statement must be an assignment, a comparison cannot be assigned, and a comparison
  // inside extra parentheses is rejected. A for needs its condition. Tokens are read one at a
  // time, so "x; %" fails at ";" before the "%" is ever lexed.
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 1, char 0-0: syntax error: `'"},
      {"int main() {", "line 1, char 12-12: syntax error: `'"},
      {"int main() { x = 1;\n", "line 2, char 0-0: syntax error: `'"},
      {"int main(void) { }", "line 1, char 9-13: syntax error: `void'"},
      {"void main() { }", "line 1, char 0-4: syntax error: `void'"},
      {"int 5() { }", "line 1, char 4-5: syntax error: `5'"},
      {"int main() ;", "line 1, char 11-12: syntax error: `;'"},
      {"int main() { } x", "line 1, char 15-16: syntax error: `x'"},
      {"int main() { } }", "line 1, char 15-16: syntax error: `}'"},
      {"int main() { int ; }", "line 1, char 17-18: syntax error: `;'"},
      {"int main() { int x = 0; }", "line 1, char 19-20: syntax error: `='"},
      {"int main() { x = 1; int y; }", "line 1, char 20-23: syntax error: `int'"},
      {"int main() { { int y; } }", "line 1, char 15-18: syntax error: `int'"},
      {"int main() { x; }", "line 1, char 14-15: syntax error: `;'"},
      {"int main() { ++x; }", "line 1, char 13-15: syntax error: `++'"},
      {"int main() { x = 1 }", "line 1, char 19-20: syntax error: `}'"},
      {"int main() { x = 1, ; }", "line 1, char 20-21: syntax error: `;'"},
      {"int main() { (x) = 1; }", "line 1, char 13-14: syntax error: `('"},
      {"int main() { x = --3; }", "line 1, char 17-19: syntax error: `--'"},
      {"int main() { x = a < b; }", "line 1, char 19-20: syntax error: `<'"},
      {"int main() { skip }", "line 1, char 18-19: syntax error: `}'"},
      {"int main() { else x = 1; }", "line 1, char 13-17: syntax error: `else'"},
      {"int main() { if (a) }", "line 1, char 20-21: syntax error: `}'"},
      {"int main() { if (a) ; else }", "line 1, char 27-28: syntax error: `}'"},
      {"int main() { if ((x < 3)) skip; }", "line 1, char 20-21: syntax error: `<'"},
      {"int main() { if (a < b < c) skip; }", "line 1, char 23-24: syntax error: `<'"},
      {"int main() { while () skip; }", "line 1, char 20-21: syntax error: `)'"},
      {"int main() { while (* x) skip; }", "line 1, char 22-23: syntax error: `x'"},
      {"int main() { while (x < *) skip; }", "line 1, char 24-25: syntax error: `*'"},
      {"int main() { assert(x) skip; }", "line 1, char 23-27: syntax error: `skip'"},
      {"int main() { for (;;) skip; }", "line 1, char 19-20: syntax error: `;'"},
      {"int main() { for (i = 0; ; i++) skip; }", "line 1, char 25-26: syntax error: `;'"},
      {"int main() { for (i = 0; i; i++; ) skip; }", "line 1, char 31-32: syntax error: `;'"},
      // The first fault in the input wins, lexical or syntactic.
      {"int main() { x; % }", "line 1, char 14-15: syntax error: `;'"},
      {"int main() { x = !y; }", "line 1, char 17-18: lexical error: `!'"},
      {"int main() { x = 4611686018427387904; }",
       "line 1, char 17-36: lexical error: `4611686018427387904'"},
      {"int main() { /* open\n\n", "line 3, char 0-0: lexical error: `'"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(read_message(text), expected) << text;
}

TEST(PrgParser, ErrorsAreTheParserAndLexerExceptions) {
  // parse passes on the exceptions of each stage unchanged; only read_prg turns them into
  // IO::Read_error.
  EXPECT_THROW(parse("int main() { x; }"), PrgParser::Error);
  EXPECT_THROW(parse("int main() { x = !y; }"), PrgLexer::Error);
}

TEST(PrgParser, ReadMessages) {
  EXPECT_EQ(read_message("int main() {\n  int x;\n  y = 1;\n}\n"),
            "line 5, char 0-0: undeclared variable: `y'");
  EXPECT_EQ(read_message("int main() {\n  int x;\n  x = 1 % 2;\n}\n"),
            "line 3, char 8-9: lexical error: `%'");
  EXPECT_EQ(read_message("int main() {\n  int x;\n  x = ;\n}\n"),
            "line 3, char 6-7: syntax error: `;'");
  // The first undeclared variable in pre-order: an if's condition, then its
  // else-branch, then its then-branch.
  EXPECT_EQ(read_message("int main() { if (x) a = 1; else b = 2; }"),
            "line 1, char 40-40: undeclared variable: `x'");
  // With x declared, the else branch is checked before the then branch, so b is reported rather
  // than a.
  EXPECT_EQ(read_message("int main() { int x; if (x) a = 1; else b = 2; }"),
            "line 1, char 47-47: undeclared variable: `b'");
  EXPECT_EQ(read_message("int main() { int x; x = 1; }"), "ok");
}

TEST(PrgParser, LocationOfPosition) {
  // The name is "l" followed by the line padded to two digits, then "-c" followed by cnum - bol
  // padded to two digits. For example, {7, 100, 230} gives column 130 and "l07-c130". The file
  // name field is left empty.
  const std::tuple<int64_t, int64_t, int64_t, std::string> cases[] = {
      {4, 10, 12, "l04-c02"}, {123, 0, 5, "l123-c05"}, {7, 100, 230, "l07-c130"},
      {1, 0, 0, "l01-c00"},   {10, 5, 15, "l10-c10"},
  };
  for (const auto &[line, bol, cnum, expected] : cases)
    EXPECT_EQ(PrgParser::location_of_position({"", line, bol, cnum}), expected);
}

// A declaration list as "loc: (command, target), ..." lines.
std::string show(const std::vector<Automaton::location_declaration> &ds) {
  std::string out;
  for (const auto &[loc, ts] : ds) {
    out += loc + ":";
    for (std::size_t k = 0; k < ts.size(); ++k)
      out += (k ? ", (" : " (") + Format::asprintf("@[%a@]", Command::print, ts[k].first) + ", " +
             ts[k].second + ")";
    out += "\n";
  }
  return out;
}

// Prints transitions as a comma-separated list of (command, location) pairs, with no trailing
// newline.
std::string show(const std::vector<Automaton::transition> &ts) {
  std::string out;
  for (const auto &[c, l] : ts)
    out += (out.empty() ? "(" : ", (") + Format::asprintf("@[%a@]", Command::print, c) + ", " + l +
           ")";
  return out;
}

// Returns only the declarations; Automaton::Factory::make has to be called on them to get a graph
// with nodes and pred.
Automaton::automaton_declaration declare(const std::string &text) {
  Lexing::in_channel in = IO::in_channel_of_string(text);
  Lexing::lexbuf lb(in);
  return PrgParser::main(PrgLexer::token, lb);
}

// Locations are named after the source position of their statement. The loop head has one edge for
// the condition and one for its negation, and the body leads back to the head. The assert goes on
// to the exit location l06-c00, at the closing brace, or to "~assert", which is the final
// location.
TEST(PrgTranslation, WhileAndAssert) {
  Automaton::automaton_declaration d = declare("int main() {\n"
                                               "  int x;\n"
                                               "  x = 0;\n"
                                               "  while (x < 10) x++;\n"
                                               "  assert(x == 10);\n"
                                               "}\n");
  EXPECT_EQ(d.name, "main");
  EXPECT_EQ(d.variables, (std::vector<std::string>{"x"}));
  EXPECT_EQ(d.initial, "l03-c02");
  EXPECT_EQ(d.final, "~assert");
  EXPECT_EQ(show(d.locations), "l03-c02: (x := 0, l04-c02)\n"
                               "l04-c02: (x < 10, l04-c17), (x >= 10, l05-c02)\n"
                               "l04-c17: (x := (x + 1), l04-c02)\n"
                               "l05-c02: (x == 10, l06-c00), (x != 10, ~assert)\n");
  Automaton::t a = Automaton::Factory::make(d.name, d.variables, d.initial, d.final, d.locations);
  EXPECT_EQ(a.nodes, (std::vector<std::string>{"l03-c02", "l04-c02", "l04-c17", "l05-c02",
                                               "l06-c00", "~assert"}));
  EXPECT_EQ(show(Automaton::pred(a, "l04-c02")), "(x := (x + 1), l04-c17), (x := 0, l03-c02)");
}

// Both branches of the if lead to the for's step at l04-c21. The else branch, l05-c26, is declared
// before the then branch, l05-c16.
TEST(PrgTranslation, IfAndFor) {
  Automaton::automaton_declaration d = declare("int main() {\n"
                                               "  int i, s;\n"
                                               "  s = 0;\n"
                                               "  for (i = 0; i < 3; i++) {\n"
                                               "    if (i == 1) s++; else skip;\n"
                                               "  }\n"
                                               "  assert(s >= 1);\n"
                                               "}\n");
  EXPECT_EQ(d.variables, (std::vector<std::string>{"i", "s"}));
  EXPECT_EQ(d.initial, "l03-c02");
  EXPECT_EQ(show(d.locations), "l03-c02: (s := 0, l04-c07)\n"
                               "l04-c07: (i := 0, l04-c13)\n"
                               "l04-c13: (i < 3, l05-c04), (i >= 3, l07-c02)\n"
                               "l05-c04: (i == 1, l05-c16), (i != 1, l05-c26)\n"
                               "l05-c26: (skip, l04-c21)\n"
                               "l05-c16: (s := (s + 1), l04-c21)\n"
                               "l04-c21: (i := (i + 1), l04-c13)\n"
                               "l07-c02: (s >= 1, l08-c00), (s < 1, ~assert)\n");
  Automaton::t a = Automaton::Factory::make(d.name, d.variables, d.initial, d.final, d.locations);
  EXPECT_EQ(show(Automaton::pred(a, "l04-c21")), "(s := (s + 1), l05-c16), (skip, l05-c26)");
  EXPECT_EQ(show(Automaton::pred(a, "l04-c13")), "(i := (i + 1), l04-c21), (i := 0, l04-c07)");
}

// Each row is the body of "int main() {\n" ... "\n}": its statements start on
// line 2 and the exit location is l03-c00.
TEST(PrgTranslation, Statements) {
  // Each row holds a body, the expected initial location and the expected declarations. Empty
  // statements and blocks declare no location of their own: in "x = 1; ; y = 2;" the edge goes
  // straight to y's location, and nested blocks start at their innermost statement, l02-c07. A "*"
  // condition becomes two skip edges.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"", "l03-c00", ""},
      {"  int x;", "l03-c00", ""},
      {"  x = 1; ; y = 2;", "l02-c02", "l02-c02: (x := 1, l02-c11)\nl02-c11: (y := 2, l03-c00)\n"},
      {"  ; x = 1;", "l02-c04", "l02-c04: (x := 1, l03-c00)\n"},
      {"  while (x < 3) ;", "l02-c02", "l02-c02: (x < 3, l02-c02), (x >= 3, l03-c00)\n"},
      {"  while (x < 3) { }", "l02-c02", "l02-c02: (x < 3, l02-c02), (x >= 3, l03-c00)\n"},
      {"  while (*) skip;", "l02-c02",
       "l02-c02: (skip, l02-c12), (skip, l03-c00)\nl02-c12: (skip, l02-c02)\n"},
      {"  if (x) y = 1;", "l02-c02",
       "l02-c02: (x != 0, l02-c09), (x == 0, l03-c00)\nl02-c09: (y := 1, l03-c00)\n"},
      {"  if (x > y) ; else ;", "l02-c02", "l02-c02: (x > y, l03-c00), (x <= y, l03-c00)\n"},
      {"  assert(*);", "l02-c02", "l02-c02: (skip, l03-c00), (skip, ~assert)\n"},
      {"  x = 1, y = x;", "l02-c02", "l02-c02: (x := 1, l02-c09)\nl02-c09: (y := x, l03-c00)\n"},
      {"  x--;", "l02-c02", "l02-c02: (x := (x - 1), l03-c00)\n"},
      {"  {{ { x = 1; } }}", "l02-c07", "l02-c07: (x := 1, l03-c00)\n"},
      {"  for (; *; ) skip;", "l02-c08",
       "l02-c08: (skip, l02-c14), (skip, l03-c00)\nl02-c14: (skip, l02-c08)\n"},
      {"  for (; x != 0; ) ;", "l02-c08", "l02-c08: (x != 0, l02-c08), (x == 0, l03-c00)\n"},
      {"  for (; *; x++) ;", "l02-c08",
       "l02-c08: (skip, l02-c12), (skip, l03-c00)\nl02-c12: (x := (x + 1), l02-c08)\n"},
      {"\twhile (x) ;", "l02-c01", "l02-c01: (x != 0, l02-c01), (x == 0, l03-c00)\n"},
      {"  assert(x); assert(y);", "l02-c02",
       "l02-c02: (x != 0, l02-c13), (x == 0, ~assert)\n"
       "l02-c13: (y != 0, l03-c00), (y == 0, ~assert)\n"},
      {"  if (a) if (b) x = 1; else x = 2; else x = 3;", "l02-c02",
       "l02-c02: (a != 0, l02-c09), (a == 0, l02-c40)\n"
       "l02-c40: (x := 3, l03-c00)\n"
       "l02-c09: (b != 0, l02-c16), (b == 0, l02-c28)\n"
       "l02-c28: (x := 2, l03-c00)\n"
       "l02-c16: (x := 1, l03-c00)\n"},
  };
  for (const auto &[body, initial, expected] : cases) {
    Automaton::automaton_declaration d = declare("int main() {\n" + body + "\n}");
    EXPECT_EQ(d.initial, initial) << body;
    // The final location is "~assert" whether or not the body contains an assert.
    EXPECT_EQ(d.final, "~assert");
    EXPECT_EQ(show(d.locations), expected) << body;
  }
}

// With no statements the initial location is the exit itself, and no location has successors.
TEST(PrgTranslation, EmptyBodyHasOnlyExitAndAssert) {
  Lexing::in_channel in = IO::in_channel_of_string("int main() {\n  int x;\n}\n");
  Lexing::lexbuf lb(in);
  Automaton::t a = Automaton::read_prg(lb);
  EXPECT_EQ(a.nodes, (std::vector<std::string>{"l03-c00", "~assert"}));
  EXPECT_EQ(a.initial, "l03-c00");
  EXPECT_TRUE(a.succ.empty());
}

TEST(PrgTranslation, LongLinesAndManyLines) {
  std::string text = "int main() {" + std::string(121, '\n') + std::string(5, ' ') + "skip;" +
                     std::string(124, ' ') + "skip;\n}";
  Automaton::automaton_declaration d = declare(text);
  EXPECT_EQ(show(d.locations), "l122-c05: (skip, l122-c134)\nl122-c134: (skip, l123-c00)\n");
}

// The accumulator threads through: the statement's declarations go in front
// of the ones given.
TEST(PrgTranslation, ProcessStatementPrependsToTheAccumulator) {
  // The accumulator gives the location that follows, "next", and the declarations made so far. The
  // last statement's edge goes to "next", and the returned list puts the new declarations in front
  // of "old".
  PrgParser::program p = parse("int main() { x = 1; y = 2; }");
  PrgParser::accumulator acc{"next", {{"old", {{Command::Skip{}, "elsewhere"}}}}};
  auto [entry, ds] = PrgParser::process_statement(acc, *p.body);
  EXPECT_EQ(entry, "l01-c13");
  EXPECT_EQ(show(ds),
            "l01-c13: (x := 1, l01-c20)\nl01-c20: (y := 2, next)\nold: (skip, elsewhere)\n");
}

// A million levels of nesting parse, translate and are destroyed without
// exhausting the call stack.
constexpr int deep = 1000000;

std::string repeat(const std::string &s, int k) {
  std::string out;
  // Reserves the whole length at once because the deep cases build strings a million copies long.
  out.reserve(s.size() * k);
  for (int i = 0; i < k; ++i)
    out += s;
  return out;
}

// The declarations field holds how many location declarations PrgParser::main should produce for
// the body.
struct deep_case {
  const char *name;
  std::string body;
  std::size_t declarations;
};

// Shows a case by its name, not by its million-byte body.
void PrintTo(const deep_case &c, std::ostream *os) { *os << c.name; }

class PrgDeep : public testing::TestWithParam<deep_case> {};

// The body is placed after "int x;" so that every case that assigns or reads x refers to a
// declared variable.
TEST_P(PrgDeep, ParsesAndTranslates) {
  Lexing::in_channel in =
      IO::in_channel_of_string("int main() { int x;\n" + GetParam().body + "\n}\n");
  Lexing::lexbuf lb(in);
  EXPECT_EQ(PrgParser::main(PrgLexer::token, lb).locations.size(), GetParam().declarations);
}

// Expected counts: every if(*) declares a location of its own, and the assignment declares one
// more, giving deep + 1. Each while with an empty body declares only its head, giving deep.
// Braces, parentheses and negations add no locations, so those cases declare one. The lambda names
// each test after its case, and those names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    MillionLevels, PrgDeep,
    testing::Values(deep_case{"blocks", repeat("{", deep) + "x = 1;" + repeat("}", deep), 1},
                    deep_case{"ifs", repeat("if(*)", deep) + "x = 1;", deep + 1},
                    deep_case{"elses", repeat("if(*);else ", deep) + "x = 1;", deep + 1},
                    deep_case{"whiles", repeat("while(*)", deep) + ";", deep},
                    deep_case{"parentheses",
                              "x = " + repeat("(", deep) + "x" + repeat(")", deep) + ";", 1},
                    deep_case{"negations", "x = " + repeat("- ", deep) + "x;", 1}),
    [](const testing::TestParamInfo<deep_case> &info) { return info.param.name; });

// A parse that fails deep down releases its stack just as well.
TEST(PrgDeepError, UnclosedBlocks) {
  EXPECT_EQ(read_message("int main() { int x;\n" + repeat("if (*) {", deep) + "\n}\n"),
            "line 4, char 0-0: syntax error: `'");
}

} // namespace
