// Inductiveness checks of a region on an automaton, forward and backward,
// with the verbose trace of every check and every solver query.
#pragma once

#include "Automaton.hpp"
#include "Command.hpp"
#include "Variable.hpp"

#include <z3++.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace InductiveInvariantChecking {

// The formula that the states at a location satisfy. It is asked again for
// every query that needs it and must have no side effect.
using region = std::function<z3::expr(const Automaton::Location::t &)>;

// A query that the solver answered with "unknown": its formulas, in the order
// in which they were asserted, and the solver's reason.
struct Sat_failure : std::runtime_error {
  Sat_failure(std::vector<z3::expr> f, std::string r)
      : std::runtime_error("Sat_failure"), formulas(std::move(f)), reason(std::move(r)) {}
  std::vector<z3::expr> formulas;
  std::string reason;
};

// True when the region passes every forward check: the initial location's
// region is valid, the final location's is unsatisfiable, and every
// transition leads from its source's region into its target's. With
// `verbose`, the trace goes to standard output's formatter.
bool fwd_verify(z3::context &ctx, const Automaton::t &a, const region &r, bool verbose);

// The same backward: the final and initial locations exchanged and every
// transition read from its target to its source.
bool bwd_verify(z3::context &ctx, const Automaton::t &a, const region &r, bool verbose);

// True when the formulas have a common model; raises Sat_failure when the
// solver cannot tell. The query runs in a solver scope of its own.
bool satisfiable(z3::solver &solver, bool verbose, const std::vector<z3::expr> &formulas);

// The integer constant of a variable.
z3::expr var_to_z3_expr(z3::context &ctx, const Variable::t &x);

bool fwd_inductive_transition(z3::context &ctx, z3::solver &solver, const region &r,
                              bool verbose, const Automaton::Location::t &source,
                              const Command::t &command, const Automaton::Location::t &target);
bool fwd_inductive_from_location(z3::context &ctx, z3::solver &solver, const Automaton::t &a,
                                 const region &r, bool verbose,
                                 const Automaton::Location::t &location);
bool fwd_inductive(z3::context &ctx, z3::solver &solver, const Automaton::t &a, const region &r,
                   bool verbose);

bool bwd_inductive_transition(z3::context &ctx, z3::solver &solver, const region &r,
                              bool verbose, const Automaton::Location::t &location,
                              const Command::t &command,
                              const Automaton::Location::t &predecessor);
bool bwd_inductive_to_location(z3::context &ctx, z3::solver &solver, const Automaton::t &a,
                               const region &r, bool verbose,
                               const Automaton::Location::t &location);
bool bwd_inductive(z3::context &ctx, z3::solver &solver, const Automaton::t &a, const region &r,
                   bool verbose);

} // namespace InductiveInvariantChecking
