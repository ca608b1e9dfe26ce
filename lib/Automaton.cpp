/*
 * Builds control-flow automata from parsed declarations and answers queries on them. Factory::make
 * first checks every variable that a command reads or assigns against the declared ones, then
 * gathers the location set and fills the successor and predecessor maps; both are keyed by
 * location and hold (command, other end) pairs. succ and pred return an empty list for a location
 * without an entry, reverse swaps the two maps along with the initial and final locations, and
 * print lists the whole automaton.
 */
#include "Automaton.hpp"

#include "Print.hpp"

#include <functional>
#include <set>

namespace Automaton {

namespace Location {
// Reduces std::string::compare to -1, 0 or 1: "a" against "b" gives some negative number, hence
// -1.
int compare(const t &a, const t &b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
bool equal(const t &a, const t &b) { return a == b; }
std::size_t hash(const t &l) { return std::hash<std::string>{}(l); }
void print(Format::formatter &f, const t &l) { Format::pp_print_string(f, l); }
} // namespace Location

namespace Factory {

namespace {

using VarSet = std::set<Variable::t>;

// Throws for the first undeclared variable met, left operand before right, because pushing right
// first makes left pop first; constants need no check.
void undeclared_variable_in_expression(const VarSet &declared,
                                       const Command::Expression::ptr &e) {
  // Depth-first, left to right, with an explicit stack.
  std::vector<const Command::Expression::t *> todo{e.get()};
  while (!todo.empty()) {
    const Command::Expression::t *x = todo.back();
    todo.pop_back();
    if (const auto *v = std::get_if<Command::Expression::Var>(x)) {
      if (!declared.count(v->name))
        throw Undeclared_variable(v->name);
    } else if (const auto *b = std::get_if<Command::Expression::Bin>(x)) {
      todo.push_back(b->right.get());
      todo.push_back(b->left.get());
    }
  }
}

void undeclared_variable_in_command(const VarSet &declared, const Command::t &c) {
  // The assigned variable is checked before the variables its expression reads; Skip has no
  // variables to check.
  if (const auto *a = std::get_if<Command::Assign>(&c)) {
    if (!declared.count(a->var))
      throw Undeclared_variable(a->var);
    undeclared_variable_in_expression(declared, a->expr);
  } else if (const auto *g = std::get_if<Command::Guard>(&c)) {
    undeclared_variable_in_expression(declared, g->cond.left);
    undeclared_variable_in_expression(declared, g->cond.right);
  }
}

void undeclared_variable(const VarSet &declared,
                         const std::vector<location_declaration> &locations) {
  // Only commands are checked; location names need no declaration.
  for (const auto &[source, transitions] : locations)
    for (const auto &[command, target] : transitions)
      undeclared_variable_in_command(declared, command);
}

} // namespace

t make(const std::string &name, const std::vector<Variable::t> &variables,
       const Location::t &initial, const Location::t &final,
       const std::vector<location_declaration> &locations) {
  // Validation runs before anything is built, so an Undeclared_variable throw leaves no partial
  // automaton.
  VarSet declared(variables.begin(), variables.end());
  undeclared_variable(declared, locations);

  // The set sorts and deduplicates the locations, and it starts with initial and final so that
  // both are nodes even when no transition touches them.
  std::set<Location::t> locs{initial, final};
  t a;
  // Each declaration prepends its transitions, last to first, to the lists of
  // its source and targets; walking the declarations from the last to the
  // first and appending gives the same lists.
  for (const auto &[source, transitions] : locations) {
    locs.insert(source);
    for (const auto &[command, target] : transitions)
      locs.insert(target);
  }
  for (auto d = locations.rbegin(); d != locations.rend(); ++d) {
    const auto &[source, transitions] = *d;
    for (const auto &[command, target] : transitions) {
      // A location with no outgoing transition gets no succ entry, and one with no incoming
      // transition gets no pred entry; lookup covers both cases.
      a.succ[source].emplace_back(command, target);
      a.pred[target].emplace_back(command, source);
    }
  }
  a.name = name;
  a.variables = variables;
  // nodes comes out in Location order, whatever the declaration order.
  a.nodes.assign(locs.begin(), locs.end());
  a.initial = initial;
  a.final = final;
  return a;
}

} // namespace Factory

const std::string &name(const t &a) { return a.name; }
const std::vector<Variable::t> &variables(const t &a) { return a.variables; }
const std::vector<Location::t> &nodes(const t &a) { return a.nodes; }
const Location::t &initial(const t &a) { return a.initial; }
const Location::t &final(const t &a) { return a.final; }

namespace {
const std::vector<transition> &lookup(const LocMap<std::vector<transition>> &m,
                                      const Location::t &l) {
  // A static empty list lets a reference be returned for a location that has no entry.
  static const std::vector<transition> none;
  auto it = m.find(l);
  return it == m.end() ? none : it->second;
}
} // namespace

const std::vector<transition> &succ(const t &a, const Location::t &l) { return lookup(a.succ, l); }
const std::vector<transition> &pred(const t &a, const Location::t &l) { return lookup(a.pred, l); }

t reverse(const t &a) {
  t r;
  // Each pred entry holds the source as the other end, so it serves as a successor of the reversed
  // automaton; the commands are kept as they are.
  r.name = a.name + "~";
  r.variables = a.variables;
  r.nodes.assign(a.nodes.rbegin(), a.nodes.rend());
  r.initial = a.final;
  r.final = a.initial;
  r.succ = a.pred;
  r.pred = a.succ;
  return r;
}

namespace {
void print_succ(Format::formatter &f, const transition &tr) {
  // Each transition starts on a new line with "»", followed by the command, a second "»" and the
  // target.
  Format::fprintf(f, "@,@[<h>»@ @[%a@ »@;<1 3>%a@]@]", Command::print, tr.first, Location::print,
                  tr.second);
}
} // namespace

void print(Format::formatter &f, const t &a) {
  auto list = [](auto printer) { return Print::list_printer_from_printer(",@ ", printer); };
  Format::fprintf(f, "@[<v>");
  Format::fprintf(f, "@[<v 3>Automaton:@,@[%s@]@]@,", a.name);
  Format::fprintf(f, "@[<v 3>%d variables:@,@[%a@]@]@,", a.variables.size(), list(Variable::print),
                  a.variables);
  Format::fprintf(f, "@[<v 3>%d locations:@,@[%a@]@]@,", a.nodes.size(), list(Location::print),
                  a.nodes);
  Format::fprintf(f, "@[<v 3>Initial location:@,@[%a@]@]@,", Location::print, a.initial);
  Format::fprintf(f, "@[<v 3>Final location:@,@[%a@]@]@,", Location::print, a.final);
  Format::fprintf(f, "@[<v 3>Transitions:");
  // Only locations with outgoing transitions appear here, in Location order.
  for (const auto &[location, transitions] : a.succ) {
    Format::fprintf(f, "@,@[<v 3>%a", Location::print, location);
    for (const auto &tr : transitions)
      print_succ(f, tr);
    Format::fprintf(f, "@]");
  }
  Format::fprintf(f, "@]@]");
}

} // namespace Automaton
