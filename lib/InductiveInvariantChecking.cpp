/*
 * Checks with one solver whether a region, a formula for each automaton location, is an inductive
 * invariant, forward or backward. fwd_verify and bwd_verify first test the two end locations
 * through end_locations, then every transition of every location through inductive_transition,
 * stopping at the first failed query. Each query goes through satisfiable, which asserts its
 * formulas in a pushed scope and pops it afterwards, so the solver carries no assertions between
 * queries. The backward check swaps the roles of initial and final locations and uses predecessors
 * with backward command formulas.
 */
#include "InductiveInvariantChecking.hpp"

#include "CommandSemantics.hpp"
#include "Format.hpp"
#include "Print.hpp"
#include "Z3Helper.hpp"

#include <string>

namespace InductiveInvariantChecking {

namespace {

// Z3Helper::check runs on the context right after the C API call that built `a`, before the result
// is wrapped.
z3::expr wrap(z3::context &ctx, Z3_ast a) {
  Z3Helper::check(ctx);
  return z3::expr(ctx, a);
}

z3::expr mk_not(z3::context &ctx, const z3::expr &e) { return wrap(ctx, Z3_mk_not(ctx, e)); }

const char *text_of_answer(Z3_lbool answer) {
  switch (answer) {
  case Z3_L_FALSE:
    return "unsatisfiable";
  case Z3_L_UNDEF:
    return "unknown";
  case Z3_L_TRUE:
    break;
  }
  return "satisfiable";
}

void print_location_line(const char *format, const Automaton::Location::t &l) {
  Format::fprintf(Format::std_formatter(), format, Automaton::Location::print, l);
}

void print_transition_line(const char *format, const Automaton::Location::t &from,
                           const Command::t &command, const Automaton::Location::t &to) {
  Format::fprintf(Format::std_formatter(), format, Automaton::Location::print, from,
                  Command::print, command, Automaton::Location::print, to);
}

// The region at the other end of a transition, with every variable that the
// command assigns replaced by its "$" copy.
z3::expr primed(z3::context &ctx, const z3::expr &post, const std::vector<Variable::t> &assigned) {
  // Unprimed and "$" constants are paired by position for Z3_substitute. E.g. for x := x + 1,
  // assigned is {x}, so a post-region x > 0 becomes x$ > 0, which meets the formula's x$ = x + 1.
  std::vector<z3::expr> from, to;
  for (const auto &x : assigned)
    from.push_back(var_to_z3_expr(ctx, x));
  for (const auto &x : assigned)
    to.push_back(Z3Helper::mk_const(ctx, x + "$"));
  std::vector<Z3_ast> f(from.begin(), from.end()), t(to.begin(), to.end());
  return wrap(ctx, Z3_substitute(ctx, post, static_cast<unsigned>(f.size()), f.data(), t.data()));
}

// The query of one transition: the region at the location under check, the
// command's formula, and the negated region at the other end with the
// assigned variables primed. The transition passes when it is unsatisfiable.
bool inductive_transition(z3::context &ctx, z3::solver &solver, const region &r, bool verbose,
                          const char *line, const Automaton::Location::t &here,
                          const Command::t &command, const Automaton::Location::t &there,
                          CommandSemantics::transition_formula (*semantics)(z3::context &,
                                                                            const Command::t &)) {
  if (verbose)
    print_transition_line(line, here, command, there);
  auto [formula, assigned] = semantics(ctx, command);
  z3::expr pre = r(here);
  z3::expr post = r(there);
  z3::expr post_primed = primed(ctx, post, assigned);
  // With pre x >= 0, formula x$ = x + 1 and negated post not x$ > 0, no model exists, so the
  // transition passes.
  return !satisfiable(solver, verbose, {pre, formula, mk_not(ctx, post_primed)});
}

} // namespace

bool satisfiable(z3::solver &solver, bool verbose, const std::vector<z3::expr> &formulas) {
  z3::context &ctx = solver.ctx();
  // The pushed scope holds this query's assertions only; the pop below removes them before the
  // next query.
  Z3_solver_push(ctx, solver);
  Z3Helper::check(ctx);
  for (const auto &f : formulas) {
    Z3_solver_assert(ctx, solver, f);
    Z3Helper::check(ctx);
  }
  Z3_lbool answer = Z3_solver_check(ctx, solver);
  Z3Helper::check(ctx);
  if (verbose) {
    static const auto formulas_printer = Print::list_printer_from_printer(",@ ", Z3Helper::print);
    Format::fprintf(Format::std_formatter(), "@[<h>[%a]@ :@ %s.@]@.", formulas_printer, formulas,
                    text_of_answer(answer));
  }
  if (answer == Z3_L_UNDEF) {
    // The scope stays pushed: the solver is not used again.
    const char *s = Z3_solver_get_reason_unknown(ctx, solver);
    std::string reason = s ? s : "";
    Z3Helper::check(ctx);
    throw Sat_failure(formulas, reason);
  }
  Z3_solver_pop(ctx, solver, 1);
  Z3Helper::check(ctx);
  return answer == Z3_L_TRUE;
}

z3::expr var_to_z3_expr(z3::context &ctx, const Variable::t &x) { return Z3Helper::mk_const(ctx, x); }

bool fwd_inductive_transition(z3::context &ctx, z3::solver &solver, const region &r,
                              bool verbose, const Automaton::Location::t &source,
                              const Command::t &command, const Automaton::Location::t &target) {
  // The » arrows show the forward direction; the backward line prints « with the location before
  // its predecessor.
  return inductive_transition(ctx, solver, r, verbose,
                              "@.@[<h>@[%a@]@ \u00bb@ @[%a@]@ \u00bb@ @[%a@]@]@.", source, command,
                              target, CommandSemantics::fwd_formula);
}

bool bwd_inductive_transition(z3::context &ctx, z3::solver &solver, const region &r,
                              bool verbose, const Automaton::Location::t &location,
                              const Command::t &command,
                              const Automaton::Location::t &predecessor) {
  return inductive_transition(ctx, solver, r, verbose,
                              "@.@[<h>@[%a@]@ \u00ab@ @[%a@]@ \u00ab@ @[%a@]@]@.", location,
                              command, predecessor, CommandSemantics::bwd_formula);
}

bool fwd_inductive_from_location(z3::context &ctx, z3::solver &solver, const Automaton::t &a,
                                 const region &r, bool verbose,
                                 const Automaton::Location::t &location) {
  // Returns at the first failing transition, so later ones are neither checked nor printed.
  for (const auto &[command, target] : Automaton::succ(a, location))
    if (!fwd_inductive_transition(ctx, solver, r, verbose, location, command, target))
      return false;
  return true;
}

bool bwd_inductive_to_location(z3::context &ctx, z3::solver &solver, const Automaton::t &a,
                               const region &r, bool verbose,
                               const Automaton::Location::t &location) {
  for (const auto &[command, predecessor] : Automaton::pred(a, location))
    if (!bwd_inductive_transition(ctx, solver, r, verbose, location, command, predecessor))
      return false;
  return true;
}

bool fwd_inductive(z3::context &ctx, z3::solver &solver, const Automaton::t &a, const region &r,
                   bool verbose) {
  for (const auto &l : Automaton::nodes(a))
    if (!fwd_inductive_from_location(ctx, solver, a, r, verbose, l))
      return false;
  return true;
}

bool bwd_inductive(z3::context &ctx, z3::solver &solver, const Automaton::t &a, const region &r,
                   bool verbose) {
  for (const auto &l : Automaton::nodes(a))
    if (!bwd_inductive_to_location(ctx, solver, a, r, verbose, l))
      return false;
  return true;
}

namespace {

const char *const initial_line = "@.@[<h>Initial@ location@ (@[%a@])@]@.";
const char *const final_line = "@.@[<h>Final@ location@ (@[%a@])@]@.";

// The two location checks that open a verification: the region of `valid`
// must hold in every state, the region of `empty` in none.
bool end_locations(z3::context &ctx, z3::solver &solver, const region &r, bool verbose,
                   const char *valid_line, const Automaton::Location::t &valid,
                   const char *empty_line, const Automaton::Location::t &empty) {
  if (verbose)
    print_location_line(valid_line, valid);
  // The valid location's region holds in every state exactly when its negation is unsatisfiable;
  // the empty location's region must itself be unsatisfiable.
  if (satisfiable(solver, verbose, {mk_not(ctx, r(valid))}))
    return false;
  if (verbose)
    print_location_line(empty_line, empty);
  return !satisfiable(solver, verbose, {r(empty)});
}

} // namespace

bool fwd_verify(z3::context &ctx, const Automaton::t &a, const region &r, bool verbose) {
  z3::solver solver = Z3Helper::mk_solver(ctx);
  // && skips the transition checks when an end location fails.
  return end_locations(ctx, solver, r, verbose, initial_line, Automaton::initial(a), final_line,
                       Automaton::final(a)) &&
         fwd_inductive(ctx, solver, a, r, verbose);
}

bool bwd_verify(z3::context &ctx, const Automaton::t &a, const region &r, bool verbose) {
  z3::solver solver = Z3Helper::mk_solver(ctx);
  // Backward, the final region must be valid and the initial one empty, the reverse of fwd_verify.
  return end_locations(ctx, solver, r, verbose, final_line, Automaton::final(a), initial_line,
                       Automaton::initial(a)) &&
         bwd_inductive(ctx, solver, a, r, verbose);
}

} // namespace InductiveInvariantChecking
