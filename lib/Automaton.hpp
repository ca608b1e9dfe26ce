// Control-flow automata: locations, transitions, construction and listing.
#pragma once

#include "Command.hpp"
#include "Format.hpp"
#include "Variable.hpp"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Lexing {
class in_channel;
class lexbuf;
} // namespace Lexing

namespace Automaton {

namespace Location {
using t = std::string;
int compare(const t &a, const t &b);
bool equal(const t &a, const t &b);
std::size_t hash(const t &l);
void print(Format::formatter &f, const t &l);
} // namespace Location

// std::string orders its bytes as unsigned char, which is Location::compare.
template <typename V> using LocMap = std::map<Location::t, V>;

// A command and the location at the other end.
using transition = std::pair<Command::t, Location::t>;
using location_declaration = std::pair<Location::t, std::vector<transition>>;

struct automaton_declaration {
  std::string name;
  std::vector<Variable::t> variables;
  Location::t initial;
  Location::t final;
  std::vector<location_declaration> locations;
};

struct t {
  std::string name;
  std::vector<Variable::t> variables;
  std::vector<Location::t> nodes;
  Location::t initial;
  Location::t final;
  LocMap<std::vector<transition>> succ;
  LocMap<std::vector<transition>> pred;
};

namespace Factory {

struct Undeclared_variable : std::runtime_error {
  explicit Undeclared_variable(const std::string &n)
      : std::runtime_error("Undeclared_variable"), name(n) {}
  std::string name;
};

t make(const std::string &name, const std::vector<Variable::t> &variables,
       const Location::t &initial, const Location::t &final,
       const std::vector<location_declaration> &locations);

} // namespace Factory

const std::string &name(const t &a);
const std::vector<Variable::t> &variables(const t &a);
const std::vector<Location::t> &nodes(const t &a);
const Location::t &initial(const t &a);
const Location::t &final(const t &a);
const std::vector<transition> &succ(const t &a, const Location::t &l);
const std::vector<transition> &pred(const t &a, const Location::t &l);
t reverse(const t &a);
void print(Format::formatter &f, const t &a);

enum class format { Aut, Prg };

// Reads an automaton in the given format; raises IO::Read_error.
t read(format fmt, Lexing::in_channel &input);
t read_aut(Lexing::lexbuf &lexbuf);
t read_prg(Lexing::lexbuf &lexbuf);

} // namespace Automaton
