// The tokenizer's input: streams, the lexbuf with its positions, and the
// lexical pieces that the three input languages share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Lexing {

// A place in an input; the file name is always empty.
struct position {
  const char *pos_fname = ""; // never set by a reader, never printed
  int64_t pos_lnum = 1; // line, from 1
  int64_t pos_bol = 0;  // offset of the line's first byte
  int64_t pos_cnum = 0; // offset of the place
  int64_t column() const { return pos_cnum - pos_bol; }
  bool operator==(const position &o) const {
    return pos_lnum == o.pos_lnum && pos_bol == o.pos_bol && pos_cnum == o.pos_cnum;
  }
};

// An open input stream: a stdio stream (a file or standard input) or the
// bytes of a string. Read failures raise IO::Sys_error.
class in_channel {
public:
  explicit in_channel(std::FILE *file) : file_(file) {}
  explicit in_channel(std::string bytes) : bytes_(std::move(bytes)) {}
  in_channel(const in_channel &) = delete;
  in_channel &operator=(const in_channel &) = delete;
  in_channel(in_channel &&) = default;
  // Reads at most n bytes into dst; 0 at the end of input. A read from a
  // stdio stream returns what has arrived, waiting only while nothing has.
  std::size_t read(char *dst, std::size_t n);
  std::FILE *file() const { return file_; }

private:
  std::FILE *file_ = nullptr;
  std::string bytes_;
  std::size_t pos_ = 0;
};

// The tokenizer's state over one stream. The buffer holds the bytes from the
// current token's start on; blocks are read as they are needed.
class lexbuf {
public:
  explicit lexbuf(in_channel &input) : input_(&input) {}
  lexbuf(const lexbuf &) = delete;
  lexbuf &operator=(const lexbuf &) = delete;

  // The byte k places after the current position, or -1 at the end of input.
  int peek(std::size_t k = 0);
  // Starts a match at the current position: the start position becomes the
  // current position and the current token becomes empty.
  void start_token();
  // Extends the current match by n bytes (which have been peeked).
  void advance(std::size_t n);
  // One whole match of n bytes whose text is passed over (blanks, comments).
  void skip(std::size_t n);
  // The current position's line grows by one and starts at its offset.
  void new_line();

  std::string lexeme() const;
  const position &start_p() const { return start_p_; }
  const position &curr_p() const { return curr_p_; }

private:
  bool fill();
  in_channel *input_;
  std::string buf_;
  std::size_t tok_start_ = 0; // index of the current token's first byte
  std::size_t curr_ = 0;      // index of the current position
  bool eof_ = false;
  position start_p_, curr_p_;
};

// Shared lexical pieces (blanks are space, tab and carriage return; a line
// feed ends a line; identifiers are runs of letters, digits, "_" and "'").
bool is_blank(int c);
bool is_ident_char(int c);

// Passes over one blank or one line feed (starting a new line) if one comes
// next; false otherwise.
bool skip_blank_or_newline(lexbuf &lb);

// Passes over a line comment that starts at the current position: every byte
// up to the next line feed (not included) or the end of input.
void skip_line_comment(lexbuf &lb);

// Passes over every blank, line feed and "#" comment that comes next, in a
// loop, so the call depth does not grow with them.
void skip_layout(lexbuf &lb);

// The largest literal value.
constexpr int64_t max_literal = 4611686018427387903;

// A word: a run of identifier characters matched as one token. It is a literal
// when it holds digits only (value empty when it is above max_literal),
// otherwise an identifier.
struct word {
  bool literal;
  std::optional<int64_t> value;
  std::string text;
};

// Matches the word at the current position (which must start with an
// identifier character) as the current token.
word match_word(lexbuf &lb);

// A keyword of a language and the maker of its token.
template <typename Parser>
using keyword = std::pair<std::string_view,
                          typename Parser::symbol_type (*)(typename Parser::location_type)>;

// Matches the word at the current position as a token of a language: a
// literal (Error when it is above max_literal), one of the keywords when its
// whole text is one, otherwise an identifier.
template <typename Parser, typename Error, std::size_t N>
typename Parser::symbol_type word_token(lexbuf &lb, const keyword<Parser> (&keywords)[N]) {
  word w = match_word(lb);
  typename Parser::location_type r{lb.start_p(), lb.curr_p()};
  if (w.literal) {
    if (!w.value)
      throw Error();
    return Parser::make_TK_NAT(*w.value, r);
  }
  for (const auto &[text, make] : keywords)
    if (w.text == text)
      return make(r);
  return Parser::make_TK_STR(std::move(w.text), r);
}

} // namespace Lexing
