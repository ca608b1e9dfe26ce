// Transition formulas of commands: what a command does, as a solver formula
// over the unprimed constants of the variables and their "$" copies.
#pragma once

#include "Command.hpp"
#include "Variable.hpp"

#include <z3++.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace CommandSemantics {

// The formula of a command and the variables that it assigns.
using transition_formula = std::pair<z3::expr, std::vector<Variable::t>>;

// Forward: the unprimed constants stand for the values at the source, the
// "$" copies for the values at the target.
transition_formula fwd_formula(z3::context &ctx, const Command::t &c);

// Backward: the unprimed constants stand for the values at the target, the
// "$" copies for the values at the source.
transition_formula bwd_formula(z3::context &ctx, const Command::t &c);

// The integer numeral of a value.
z3::expr cst_to_z3_expr(z3::context &ctx, int64_t value);

// The integer constant named by the variable.
z3::expr var_to_z3_expr(z3::context &ctx, const Variable::t &x);

// The divisor conditions of an expression and its integer term. Every
// division adds the condition that its divisor is not 0; the list holds a
// node's own condition before those of its right operand, and those before
// the ones of its left operand, so that read backwards it is in post-order.
std::pair<std::vector<z3::expr>, z3::expr> expr_to_z3_expr(z3::context &ctx,
                                                           const Command::Expression::ptr &e);

// The conjunction of the divisor conditions of e in post-order and of x$ = e.
transition_formula fwd_formula_of_assign(z3::context &ctx, const Variable::t &x,
                                         const Command::Expression::ptr &e);

// The forward formula with x and x$ exchanged.
transition_formula bwd_formula_of_assign(z3::context &ctx, const Variable::t &x,
                                         const Command::Expression::ptr &e);

// true, with no assigned variable.
transition_formula formula_of_skip(z3::context &ctx);

// The conjunction of the divisor conditions of both sides in post-order and
// of the comparison, with no assigned variable.
transition_formula formula_of_guard(z3::context &ctx, const Command::Predicate::t &c);

} // namespace CommandSemantics
