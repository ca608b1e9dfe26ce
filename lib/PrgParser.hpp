// The parser of the program language: the statement tree it builds, the
// translation of that tree into automaton declarations, and its entry point.
// Guarded by hand: the generated parser header includes this one for the
// statement types while it is itself being read.
#ifndef QUARN_PRG_PARSER_HPP
#define QUARN_PRG_PARSER_HPP

#include "Automaton.hpp"
#include "Command.hpp"
#include "Lexing.hpp"
#include "Variable.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace PrgParser {

// A token that cannot continue a program. The offending token is the lexbuf's
// current token.
struct Error : std::runtime_error {
  Error() : std::runtime_error("PrgParser.Error") {}
};

struct statement;
// Statements are immutable and share their parts.
using statement_ptr = std::shared_ptr<const statement>;

// An absent condition is the nondeterministic "*".
using condition = std::optional<Command::Predicate::t>;

// The parts of a statement are mutable only so that the destructor of a
// statement can take deep trees apart without recursion.
struct SkipStatement {};
struct AssignStatement {
  Variable::t var;
  Command::Expression::ptr expr;
};
struct IfStatement {
  condition cond;
  mutable statement_ptr then_statement;
  mutable statement_ptr else_statement; // null when there is no else-branch
};
struct WhileStatement {
  condition cond;
  mutable statement_ptr body;
};
struct BlockStatement {
  mutable std::vector<statement_ptr> statements;
};
struct AssertStatement {
  condition cond;
};

using statement_kind = std::variant<SkipStatement, AssignStatement, IfStatement, WhileStatement,
                                    BlockStatement, AssertStatement>;

struct statement {
  Lexing::position position;
  statement_kind kind;

  statement(Lexing::position p, statement_kind k) : position(std::move(p)), kind(std::move(k)) {}
  statement(const statement &) = default;
  statement(statement &&) = default;
  statement &operator=(const statement &) = default;
  statement &operator=(statement &&) = default;
  ~statement();
};

statement_ptr make_statement(Lexing::position p, statement_kind k);

// "l%02d-c%02d" of the position's line and column.
std::string location_of_position(const Lexing::position &p);

// The final location of every program.
inline const Automaton::Location::t assert_location = "~assert";

// The location at which control goes on after a statement, and the
// declarations built so far (in list order).
using accumulator = std::pair<Automaton::Location::t, std::vector<Automaton::location_declaration>>;

// Translates the statement with the given next location: returns its entry
// location and the declarations with the statement's own put in front of them,
// in pre-order (an if's else-branch before its then-branch).
accumulator process_statement(accumulator acc, const statement &s);

// The automaton declaration of a program: its body translated with the exit
// location (named after the closing brace) as next location.
Automaton::automaton_declaration output(const std::string &name,
                                        const std::vector<Variable::t> &variables,
                                        const statement &body,
                                        const Lexing::position &exit_position);

} // namespace PrgParser

// The generated parser needs the types above; its header comes after them.
#include "PrgParser.tab.hpp"

namespace PrgParser {

using token_source = parser::symbol_type (*)(Lexing::lexbuf &);

// What a parse hands over to the translation.
struct program {
  std::string name;
  std::vector<Variable::t> variables;
  statement_ptr body;             // a BlockStatement at the opening brace
  Lexing::position exit_position; // the start of the closing brace
};

// Parses one whole program up to the end of input. Raises Error at the first
// token that cannot continue the input; failures of the token source pass
// through unchanged.
program parse(token_source token, Lexing::lexbuf &lb);

// The automaton declaration of the program that parse reads.
Automaton::automaton_declaration main(token_source token, Lexing::lexbuf &lb);

} // namespace PrgParser

#endif
