// The parser of automaton description files: the declarations it gathers,
// the description it returns, and its entry point.
//
// Include this header, not the generated AutParser.tab.hpp: the generated
// parser needs the declaration types below, and the entry point needs the
// generated parser.
#pragma once

#include "Automaton.hpp"
#include "Command.hpp"
#include "Lexing.hpp"
#include "Variable.hpp"

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace AutParser {

// A token that cannot continue an automaton description. The offending
// token is the lexbuf's current token.
struct Error : std::exception {
  const char *what() const noexcept override { return "AutParser.Error"; }
};

// One declaration of a description, as written.
struct Variables {
  std::vector<Variable::t> names; // in the order written, never empty
};
struct Initial {
  Automaton::Location::t location;
};
struct Final {
  Automaton::Location::t location;
};
struct Location {
  Automaton::location_declaration declaration;
};
using declaration = std::variant<Variables, Initial, Final, Location>;

// What the parser returns: the parts of an automaton declaration, with the
// initial and final location absent when no declaration names them, and the
// location declarations from the last block of the file to the first.
struct description {
  std::string name;
  std::vector<Variable::t> variables;
  std::optional<Automaton::Location::t> initial;
  std::optional<Automaton::Location::t> final;
  std::vector<Automaton::location_declaration> locations;
};

// The declarations folded so far; the location declarations stand last
// block first.
struct accumulator {
  std::vector<Variable::t> variables;
  std::optional<Automaton::Location::t> initial;
  std::optional<Automaton::Location::t> final;
  std::deque<Automaton::location_declaration> locations;
};

// Folds one more declaration into the accumulator: variables are appended,
// an initial or final location replaces the earlier one, a location
// declaration goes in front.
accumulator merge_declaration(accumulator acc, declaration d);

// The description of the named automaton with the declarations given in
// file order.
description output(std::string name, std::vector<declaration> declarations);

} // namespace AutParser

#include "AutParser.tab.hpp"

namespace AutParser {

// The tokenizer that the parser reads from.
using token_source = std::function<parser::symbol_type(Lexing::lexbuf &)>;

// Parses one whole automaton description, up to and including the end of
// input. Raises Error at the first token that cannot continue the input;
// the token source's own failures pass through unchanged.
description main(const token_source &next, Lexing::lexbuf &lb);

} // namespace AutParser
