/*
 * Raises the readers' errors with the current token's range in front: its line, then its start and
 * end columns, followed by the message and the quoted text.
 */
#include "IO.hpp"

namespace IO {

range range_of_lexbuf(const Lexing::lexbuf &lb) { return {lb.start_p(), lb.curr_p()}; }

void print_range(Format::formatter &f, const range &r) {
  Format::fprintf(f, "line@ %d,@ char@ %d-%d", r.first.pos_lnum, r.first.column(),
                  r.second.column());
}

void read_error(const Lexing::lexbuf &lb, std::optional<std::string_view> text,
                std::string_view message) {
  std::string quoted = text ? std::string(*text) : lb.lexeme();
  throw Read_error(Format::asprintf("@[%a:@ %s:@ `%s'@]", print_range, range_of_lexbuf(lb),
                                    message, quoted));
}

Lexing::in_channel in_channel_of_string(std::string s) { return Lexing::in_channel(std::move(s)); }

} // namespace IO
