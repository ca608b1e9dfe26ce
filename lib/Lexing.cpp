#include "Lexing.hpp"

#include "IO.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace Lexing {

std::size_t in_channel::read(char *dst, std::size_t n) {
  if (!file_) {
    std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  // One read of the stream's descriptor: it returns the bytes that have
  // arrived, so that on a terminal or a pipe the tokenizer sees them at once
  // instead of waiting for a whole block or line. The stream's own buffer is
  // never used.
  for (;;) {
    ssize_t k = ::read(fileno(file_), dst, n);
    if (k >= 0)
      return static_cast<std::size_t>(k);
    if (errno != EINTR) {
      int err = errno;
      throw IO::Sys_error(std::strerror(err));
    }
  }
}

bool lexbuf::fill() {
  if (eof_)
    return false;
  // Drop what lies before the current token, then read one more block.
  if (tok_start_ > 0 && tok_start_ >= buf_.size() / 2) {
    buf_.erase(0, tok_start_);
    curr_ -= tok_start_;
    tok_start_ = 0;
  }
  // Read into a block of its own: a read may bring only a few bytes, and
  // growing the buffer by a whole block for it would cost a block each time.
  constexpr std::size_t block = 16384;
  char chunk[block];
  std::size_t k = input_->read(chunk, block);
  buf_.append(chunk, k);
  if (k == 0)
    eof_ = true;
  return k > 0;
}

int lexbuf::peek(std::size_t k) {
  while (curr_ + k >= buf_.size())
    if (!fill())
      return -1;
  return static_cast<unsigned char>(buf_[curr_ + k]);
}

void lexbuf::start_token() {
  tok_start_ = curr_;
  start_p_ = curr_p_;
}

void lexbuf::advance(std::size_t n) {
  curr_ += n;
  curr_p_.pos_cnum += static_cast<int64_t>(n);
}

void lexbuf::skip(std::size_t n) {
  start_token();
  advance(n);
  tok_start_ = curr_;
}

void lexbuf::new_line() {
  curr_p_.pos_lnum += 1;
  curr_p_.pos_bol = curr_p_.pos_cnum;
}

std::string lexbuf::lexeme() const { return buf_.substr(tok_start_, curr_ - tok_start_); }

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_ident_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '\'';
}

bool skip_blank_or_newline(lexbuf &lb) {
  int c = lb.peek();
  if (is_blank(c)) {
    lb.skip(1);
    return true;
  }
  if (c == '\n') {
    lb.skip(1);
    lb.new_line();
    return true;
  }
  return false;
}

void skip_line_comment(lexbuf &lb) {
  // Passed over in pieces so that a long comment is not kept in the buffer;
  // the positions end up where one match of the whole comment leaves them.
  for (;;) {
    std::size_t n = 0;
    int c;
    while (n < 4096 && (c = lb.peek(n)) != -1 && c != '\n')
      ++n;
    lb.skip(n);
    if (n < 4096)
      return;
  }
}

void skip_layout(lexbuf &lb) {
  for (;;) {
    if (skip_blank_or_newline(lb))
      continue;
    if (lb.peek() != '#')
      return;
    skip_line_comment(lb);
  }
}

word match_word(lexbuf &lb) {
  lb.start_token();
  std::size_t n = 0;
  bool digits_only = true;
  int c;
  while (is_ident_char(c = lb.peek(n))) {
    if (c < '0' || c > '9')
      digits_only = false;
    ++n;
  }
  lb.advance(n);
  word w{digits_only, std::nullopt, lb.lexeme()};
  if (digits_only) {
    int64_t v = 0;
    bool over = false;
    for (char d : w.text) {
      if (v > (max_literal - (d - '0')) / 10) {
        over = true;
        break;
      }
      v = v * 10 + (d - '0');
    }
    if (!over)
      w.value = v;
  }
  return w;
}

} // namespace Lexing
