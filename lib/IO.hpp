// Source ranges, the read error of all readers, and string input streams.
#pragma once

#include "Format.hpp"
#include "Lexing.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace IO {

// A failure of the operating system on a file; never caught below the driver.
struct Sys_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The start and end positions of the last token read.
using range = std::pair<Lexing::position, Lexing::position>;

// The one exception of all readers; it carries the finished message.
// The message is kept whole as a string: the offending text may hold NUL
// bytes, which what() would cut the message at.
struct Read_error : std::runtime_error {
  explicit Read_error(std::string message)
      : std::runtime_error(message), message_(std::move(message)) {}
  const std::string &message() const { return message_; }

private:
  std::string message_;
};

range range_of_lexbuf(const Lexing::lexbuf &lb);

// "line@ %d,@ char@ %d-%d"; opens no box.
void print_range(Format::formatter &f, const range &r);

// Raises Read_error with "@[%a:@ %s:@ `%s'@]" of the lexbuf's range, the
// message and the given text (the current token's text when none is given).
[[noreturn]] void read_error(const Lexing::lexbuf &lb, std::optional<std::string_view> text,
                             std::string_view message);

Lexing::in_channel in_channel_of_string(std::string s);

} // namespace IO
