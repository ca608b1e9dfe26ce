// Integer expressions, conditions and the commands that label transitions.
#pragma once

#include "Format.hpp"
#include "Variable.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Command {

namespace Expression {

enum class op { Add, Sub, Mul, Div };

struct t;
using ptr = std::shared_ptr<const t>;

struct Cst {
  int64_t value;
};
struct Var {
  Variable::t name;
};
struct Bin {
  Bin(ptr l, op o, ptr r) : left(std::move(l)), oper(o), right(std::move(r)) {}
  Bin(const Bin &) = default;
  Bin(Bin &&) = default;
  Bin &operator=(const Bin &) = default;
  Bin &operator=(Bin &&) = default;
  // Takes deep trees apart without recursion.
  ~Bin();
  // Mutable only so that the destructor can take the children apart.
  mutable ptr left;
  op oper;
  mutable ptr right;
};

struct t : std::variant<Cst, Var, Bin> {
  using variant::variant;
};

ptr cst(int64_t value);
ptr var(Variable::t name);
ptr bin(ptr left, op o, ptr right);

std::string string_of_op(op o);
void print(Format::formatter &f, const ptr &e);
std::vector<Variable::t> variables(const ptr &e);

} // namespace Expression

namespace Predicate {

enum class op { Eq, Lt, Gt, Le, Ge, Ne };

struct t {
  Expression::ptr left;
  op oper;
  Expression::ptr right;
};

std::string string_of_op(op o);
op negate_op(op o);
t negate(const t &c);
void print(Format::formatter &f, const t &c);
std::vector<Variable::t> variables(const t &c);

} // namespace Predicate

struct Skip {};
struct Assign {
  Variable::t var;
  Expression::ptr expr;
};
struct Guard {
  Predicate::t cond;
};

using t = std::variant<Skip, Assign, Guard>;

void print(Format::formatter &f, const t &c);

} // namespace Command
