/*
 * Builds and prints integer expressions, comparisons and commands, and collects the variables they
 * read. Expressions are immutable trees shared through shared_ptr, so one subtree may hang under
 * several parents. Destruction, printing and variable collection all walk these trees with
 * explicit stacks instead of recursion.
 */
#include "Command.hpp"

#include <set>
#include <string_view>

namespace Command {

namespace Expression {

Bin::~Bin() {
  // Children that nobody else holds are moved to a work list and released
  // one by one, so that their own destructors find no children left.
  std::vector<ptr> pending;
  // Only a child that this Bin owns alone is moved out; a shared child just loses one reference
  // when its member is released.
  auto take = [&pending](ptr &p) {
    if (p && p.use_count() == 1)
      pending.push_back(std::move(p));
  };
  take(left);
  take(right);
  while (!pending.empty()) {
    // Releasing p at the end of the iteration runs its Bin destructor, which finds no child it
    // owns alone, because take has already moved those out, so destruction never nests.
    ptr p = std::move(pending.back());
    pending.pop_back();
    if (const Bin *b = std::get_if<Bin>(p.get())) {
      take(b->left);
      take(b->right);
    }
  }
}

ptr cst(int64_t value) { return std::make_shared<const t>(Cst{value}); }
ptr var(Variable::t name) { return std::make_shared<const t>(Var{std::move(name)}); }
ptr bin(ptr left, op o, ptr right) {
  return std::make_shared<const t>(Bin(std::move(left), o, std::move(right)));
}

std::string string_of_op(op o) {
  switch (o) {
  case op::Add:
    return "+";
  case op::Sub:
    return "-";
  case op::Mul:
    return "*";
  case op::Div:
    return "/";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

void print(Format::formatter &f, const ptr &e) {
  // "(%a@ %s@ %a)" for every Bin, written with an explicit stack: each item
  // is either an expression still to print or a piece of the format.
  struct item {
    const t *expr;      // an expression, or
    std::string_view s; // literal text, or
    bool hint;          // the hint "@ "
  };
  // Items pop in the reverse of their pushing order, so a Bin yields left, break, operator, break,
  // right, ")": bin(var x, Add, cst 1) prints "(x + 1)" when the breaks fit on the line.
  std::vector<item> todo{{e.get(), {}, false}};
  while (!todo.empty()) {
    item it = todo.back();
    todo.pop_back();
    if (it.hint) {
      f.print_break(1, 0);
      continue;
    }
    if (!it.expr) {
      f.print_string(it.s);
      continue;
    }
    if (const Cst *c = std::get_if<Cst>(it.expr)) {
      f.print_string(std::to_string(c->value));
    } else if (const Var *v = std::get_if<Var>(it.expr)) {
      Variable::print(f, v->name);
    } else {
      const Bin &b = std::get<Bin>(*it.expr);
      // Indexed by the enumerator's position, which matches the order Add, Sub, Mul, Div.
      static const std::string_view ops[] = {"+", "-", "*", "/"};
      f.print_string("(");
      todo.push_back({nullptr, ")", false});
      todo.push_back({b.right.get(), {}, false});
      todo.push_back({nullptr, {}, true});
      todo.push_back({nullptr, ops[static_cast<int>(b.oper)], false});
      todo.push_back({nullptr, {}, true});
      todo.push_back({b.left.get(), {}, false});
    }
  }
}

namespace {
void collect(const t *e, std::set<Variable::t> &out) {
  std::vector<const t *> todo{e};
  while (!todo.empty()) {
    const t *x = todo.back();
    todo.pop_back();
    if (const Var *v = std::get_if<Var>(x)) {
      out.insert(v->name);
    } else if (const Bin *b = std::get_if<Bin>(x)) {
      todo.push_back(b->right.get());
      todo.push_back(b->left.get());
    }
  }
}
} // namespace

std::vector<Variable::t> variables(const ptr &e) {
  std::set<Variable::t> s;
  collect(e.get(), s);
  // The set makes the result sorted and duplicate-free: x * (y + x) gives [x, y].
  return {s.begin(), s.end()};
}

} // namespace Expression

namespace Predicate {

std::string string_of_op(op o) {
  switch (o) {
  case op::Eq:
    return "==";
  case op::Lt:
    return "<";
  case op::Gt:
    return ">";
  case op::Le:
    return "<=";
  case op::Ge:
    return ">=";
  case op::Ne:
    return "!=";
  }
  return "?";
}

// Relies on the enumerator order: 5 - k maps Eq to Ne, Lt to Ge and Gt to Le, and back again, each
// being the logical negation.
op negate_op(op o) { return static_cast<op>(5 - static_cast<int>(o)); }

// The negated condition shares both expression trees with c.
t negate(const t &c) { return t{c.left, negate_op(c.oper), c.right}; }

void print(Format::formatter &f, const t &c) {
  Format::fprintf(f, "%a@ %s@ %a", Expression::print, c.left, string_of_op(c.oper),
                  Expression::print, c.right);
}

std::vector<Variable::t> variables(const t &c) {
  std::set<Variable::t> s;
  Expression::collect(c.left.get(), s);
  Expression::collect(c.right.get(), s);
  return {s.begin(), s.end()};
}

} // namespace Predicate

void print(Format::formatter &f, const t &c) {
  // Skip prints "skip", Assign prints "x := e", and anything else is a Guard printed as its
  // condition.
  if (std::holds_alternative<Skip>(c)) {
    Format::fprintf(f, "skip");
  } else if (const Assign *a = std::get_if<Assign>(&c)) {
    Format::fprintf(f, "%a@ :=@ %a", Variable::print, a->var, Expression::print, a->expr);
  } else {
    Predicate::print(f, std::get<Guard>(c).cond);
  }
}

} // namespace Command
