#include "IO.hpp"
#include "Lexing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A small tokenizer built from the shared pieces: words, single punctuation
// bytes, the end of input; blanks, line feeds and "#" comments are passed
// over. Each token is shown with its text and range.
std::string next_token(Lexing::lexbuf &lb) {
  for (;;) {
    if (Lexing::skip_blank_or_newline(lb))
      continue;
    int c = lb.peek();
    if (c == '#') {
      Lexing::skip_line_comment(lb);
      continue;
    }
    if (Lexing::is_ident_char(c)) {
      Lexing::word w = Lexing::match_word(lb);
      if (w.literal && !w.value)
        return "big";
      if (w.literal)
        return "nat " + std::to_string(*w.value);
      // Long names are shown by their length.
      return w.text.size() > 100 ? "id of " + std::to_string(w.text.size()) : "id " + w.text;
    }
    lb.start_token();
    lb.advance(c == -1 ? 0 : 1);
    return c == -1 ? "eof" : "punct " + lb.lexeme();
  }
}

std::string range_text(const Lexing::lexbuf &lb) {
  return Format::asprintf("@[<h>%a@]", IO::print_range, IO::range_of_lexbuf(lb));
}

// Every token up to the end of input, each followed by its range.
std::vector<std::string> tokens(Lexing::in_channel &in) {
  Lexing::lexbuf lb(in);
  std::vector<std::string> out;
  for (;;) {
    std::string t = next_token(lb);
    out.push_back(t + " @ " + range_text(lb));
    if (t == "eof")
      return out;
  }
}

std::vector<std::string> tokens(const std::string &s) {
  Lexing::in_channel in = IO::in_channel_of_string(s);
  return tokens(in);
}

std::string read_error_message(const Lexing::lexbuf &lb, std::optional<std::string_view> text,
                               std::string_view message) {
  try {
    IO::read_error(lb, text, message);
  } catch (const IO::Read_error &e) {
    return e.message();
  }
  return "no error";
}

using V = std::vector<std::string>;

} // namespace

TEST(Lexing, TokensAndRanges) {
  struct row {
    std::string input;
    V expected;
  } rows[] = {
      {"", {"eof @ line 1, char 0-0"}},
      {"ab", {"id ab @ line 1, char 0-2", "eof @ line 1, char 2-2"}},
      // A tab counts one column; the token after a line feed starts its line.
      {"x\n\ty", {"id x @ line 1, char 0-1", "id y @ line 2, char 1-2", "eof @ line 2, char 2-2"}},
      // A carriage return is a blank of the line it ends: CR LF is one line.
      {"a\r\nb\r\n",
       {"id a @ line 1, char 0-1", "id b @ line 2, char 0-1", "eof @ line 3, char 0-0"}},
      // The end of input after a final line feed lies at column 0 of a new line.
      {"a\n\n", {"id a @ line 1, char 0-1", "eof @ line 3, char 0-0"}},
      // A comment runs to the line feed, or to the end of input.
      {"# c\nx # d", {"id x @ line 2, char 0-1", "eof @ line 2, char 5-5"}},
      // Columns count bytes: the two-byte "»" takes two columns.
      {"\xc2\xbb"
       "a",
       {"punct \xc2 @ line 1, char 0-1", "punct \xbb @ line 1, char 1-2", "id a @ line 1, char 2-3",
        "eof @ line 1, char 3-3"}},
      // Words: digits only is a literal (leading zeros allowed), else a name.
      {"007 12ab 1_0 x' _",
       {"nat 7 @ line 1, char 0-3", "id 12ab @ line 1, char 4-8", "id 1_0 @ line 1, char 9-12",
        "id x' @ line 1, char 13-15", "id _ @ line 1, char 16-17", "eof @ line 1, char 17-17"}},
      {"4611686018427387903 00004611686018427387903",
       {"nat 4611686018427387903 @ line 1, char 0-19",
        "nat 4611686018427387903 @ line 1, char 20-43", "eof @ line 1, char 43-43"}},
      // A literal above the limit is matched whole.
      {"4611686018427387904 99999999999999999999999",
       {"big @ line 1, char 0-19", "big @ line 1, char 20-43", "eof @ line 1, char 43-43"}},
  };
  for (const auto &r : rows)
    EXPECT_EQ(tokens(r.input), r.expected) << r.input;
}

TEST(Lexing, EndOfInputRepeatsAndNewLineKeepsTheOffset) {
  Lexing::in_channel in = IO::in_channel_of_string("a\n");
  Lexing::lexbuf lb(in);
  next_token(lb);
  // The line feed's own match lies on the line it ends.
  ASSERT_EQ(lb.peek(), '\n');
  lb.start_token();
  lb.advance(1);
  EXPECT_EQ(range_text(lb), "line 1, char 1-2");
  lb.new_line();
  EXPECT_EQ(lb.curr_p(), (Lexing::position{"", 2, 2, 2}));
  EXPECT_EQ(lb.start_p(), (Lexing::position{"", 1, 0, 1}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next_token(lb), "eof");
    EXPECT_EQ(lb.lexeme(), "");
    EXPECT_EQ(lb.start_p(), lb.curr_p());
  }
}

TEST(Lexing, LongInputsAcrossBlocks) {
  // Tokens and comments longer than any read block, a token straddling a
  // block boundary, and NUL bytes all come through whole.
  std::string big_id(300000, 'i');
  std::string comment = "#" + std::string(200000, 'c') + "\n";
  std::string input = std::string(16380, ' ') + "abcdefghij " + big_id + "\n" + comment +
                      std::string(1, '\0') + "z";
  V expected = {"id abcdefghij @ line 1, char 16380-16390",
                "id of 300000 @ line 1, char 16391-316391",
                "punct " + std::string(1, '\0') + " @ line 3, char 0-1", "id z @ line 3, char 1-2",
                "eof @ line 3, char 2-2"};
  EXPECT_EQ(tokens(input), expected);

  // A stdio stream gives the same tokens as a string.
  std::FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(input.data(), 1, input.size(), f);
  std::rewind(f);
  Lexing::in_channel file_in(f);
  EXPECT_EQ(tokens(file_in), expected);
  std::fclose(f);
}

TEST(IO, InChannelOfString) {
  for (std::string s : {std::string(), std::string("x"), std::string(100000, 'q') + '\0' + "end"}) {
    Lexing::in_channel in = IO::in_channel_of_string(s);
    std::string got;
    char block[4096];
    while (std::size_t k = in.read(block, sizeof block))
      got.append(block, k);
    EXPECT_EQ(got, s);
    EXPECT_EQ(in.read(block, sizeof block), 0u);
  }
}

TEST(IO, ReadErrorMessages) {
  auto at_token = [](const std::string &input, int skip) {
    auto in = std::make_shared<Lexing::in_channel>(IO::in_channel_of_string(input));
    auto lb = std::make_shared<Lexing::lexbuf>(*in);
    for (int i = 0; i <= skip; ++i)
      next_token(*lb);
    return std::make_pair(in, lb);
  };
  {
    auto [in, lb] = at_token("ab\ncd  efg", 2);
    EXPECT_EQ(read_error_message(*lb, std::nullopt, "lexical error"),
              "line 2, char 4-7: lexical error: `efg'");
    EXPECT_EQ(read_error_message(*lb, "given", "syntax error"),
              "line 2, char 4-7: syntax error: `given'");
  }
  // A NUL byte in the quoted text does not cut the message short.
  {
    auto [in, lb] = at_token("a", 0);
    EXPECT_EQ(read_error_message(*lb, std::string_view("x\0y", 3), "lexical error"),
              std::string("line 1, char 0-1: lexical error: `x") + '\0' + "y'");
  }
  {
    auto [in, lb] = at_token("a\n", 1);
    EXPECT_EQ(read_error_message(*lb, std::nullopt, "syntax error"),
              "line 2, char 0-0: syntax error: `'");
  }
  // "line 1, char 0-N: lexical error: `" is 35 columns for N of two digits;
  // the quoted text and its apostrophe fill the rest. At 77 columns the
  // message is one line; from 78 on it breaks before the quoted text, which
  // is never cut.
  for (int width : {77, 78, 120}) {
    std::string name(width - 36, 'n');
    auto [in, lb] = at_token(name, 0);
    std::string head = "line 1, char 0-" + std::to_string(name.size()) + ": lexical error:";
    EXPECT_EQ(read_error_message(*lb, std::nullopt, "lexical error"),
              head + (width <= 77 ? " " : "\n") + "`" + name + "'")
        << width;
  }
  // A long message text breaks at the hints of the range as well.
  {
    auto [in, lb] = at_token("x", 0);
    std::string msg(80, 'm');
    EXPECT_EQ(read_error_message(*lb, std::nullopt, msg), "line 1, char 0-1:\n" + msg + ":\n`x'");
  }
}
