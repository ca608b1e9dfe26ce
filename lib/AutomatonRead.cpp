/*
 * Wraps the channel in a lexbuf and passes it to the chosen format's reader.
 */
#include "Automaton.hpp"

#include "Lexing.hpp"

namespace Automaton {

t read(format fmt, Lexing::in_channel &input) {
  Lexing::lexbuf lb(input);
  if (fmt == format::Aut)
    return read_aut(lb);
  return read_prg(lb);
}

} // namespace Automaton
