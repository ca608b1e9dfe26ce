// The quarn command: reads a program (a program file or an automaton
// description) and optionally a region file, checks forward or backward that
// the region is an inductive invariant separating the initial location from
// the final one, and reports the verdict.
//
// Exit statuses: 0 after a completed run (whatever the verdict) and after the
// help; 1 when the input format cannot be told or an input holds an error;
// 2 after a command-line error and after any unexpected failure.

#include "Automaton.hpp"
#include "CommandLine.hpp"
#include "Format.hpp"
#include "IO.hpp"
#include "InductiveInvariantChecking.hpp"
#include "LargeStack.hpp"
#include "Lexing.hpp"
#include "Print.hpp"
#include "Z3Helper.hpp"

#include <z3++.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quarn {

// Raised when a choice setting holds a value outside its choices; the option
// parser lets none through.
struct Internal_error {};

// Ends the run with the given status once the formatters are flushed. Not a
// failure: the help, command-line errors and input errors end this way.
struct Exit {
  int status;
};

// The longest time-out, in milliseconds, that the solver library can hold.
constexpr int64_t max_timeout = 4294967295;

// The run's stack ran out.
struct Stack_overflow {};

// The address space reserved for the run's stack: the solver library takes
// about 1.6 KB of stack per nested division in a command when it checks it
// (160 MB for 100,000), and some 200 bytes per right-nested division in a
// region. At these depths memory runs out before this stack does.
constexpr std::size_t stack_size = std::size_t{1} << 30;

// The extension of a file name: in its last path component, from the last "."
// to the end, provided something other than "." stands before that dot.
std::optional<std::string> extension(const std::string &filename) {
  std::size_t slash = filename.rfind('/');
  std::string component = slash == std::string::npos ? filename : filename.substr(slash + 1);
  std::size_t dot = component.rfind('.');
  std::size_t first_other = component.find_first_not_of('.');
  if (dot == std::string::npos || first_other == std::string::npos || first_other > dot)
    return std::nullopt;
  return component.substr(dot);
}

[[noreturn]] void input_error(const std::string &name, const std::string &message) {
  Format::eprintf("@[%s:@ %s@]@.", name, message);
  throw Exit{1};
}

std::FILE *open_in(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (!file) {
    int err = errno;
    throw IO::Sys_error(path + ": " + std::strerror(err));
  }
  return file;
}

int run(int argc, char **argv) {
  std::string program = argc > 0 ? argv[0] : "";

  // The margin of standard output, from COLUMNS when it holds an integer.
  std::optional<int64_t> columns;
  if (const char *value = std::getenv("COLUMNS"))
    columns = CommandLine::int_of_string(value);
  Format::set_margin(columns ? *columns : 78);

  CommandLine::options opts;
  try {
    opts = CommandLine::parse(program,
                              std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  } catch (const CommandLine::Help &help) {
    std::fputs(help.text.c_str(), stdout);
    throw Exit{0};
  } catch (const CommandLine::Bad_usage &bad) {
    std::fputs(bad.text.c_str(), stderr);
    throw Exit{2};
  }
  const std::optional<std::string> &filename = opts.source;
  std::string input_name = filename ? *filename : "<stdin>";

  Automaton::format format;
  const std::string &fmt = opts.format;
  if (fmt == "aut") {
    format = Automaton::format::Aut;
  } else if (fmt == "prg") {
    format = Automaton::format::Prg;
  } else if (fmt == "auto") {
    std::optional<std::string> ext = filename ? extension(*filename) : std::nullopt;
    if (ext == ".prg" || ext == ".c")
      format = Automaton::format::Prg;
    else if (ext == ".aut")
      format = Automaton::format::Aut;
    else
      input_error(input_name, "unable to detect the input format; use option -format");
  } else {
    throw Internal_error{};
  }

  std::FILE *source = filename ? open_in(*filename) : stdin;
  std::optional<Automaton::t> read;
  try {
    Lexing::in_channel input(source);
    read = Automaton::read(format, input);
  } catch (const IO::Read_error &e) {
    Format::eprintf("@[%s:@ %s@]@.", input_name, e.message());
    std::fclose(source);
    throw Exit{1};
  }
  std::fclose(source);
  const Automaton::t automaton = std::move(*read);

  // The library holds the time-out in 32 bits, which a longer one would wrap
  // around; it gets the longest it can hold instead.
  Z3Helper::context_ptr ctx = Z3Helper::mk_context(
      {{"timeout", std::to_string(std::min<int64_t>(opts.z3_timeout, max_timeout))}});

  Z3Helper::regmap regmap;
  if (opts.region) {
    const std::string &region_file = *opts.region;
    std::FILE *file = open_in(region_file);
    try {
      Lexing::in_channel input(file);
      regmap = Z3Helper::read_predicate_map(input, *ctx);
    } catch (const IO::Read_error &e) {
      Format::eprintf("@[%s:@ %s@]@.", region_file, e.message());
      std::fclose(file);
      throw Exit{1};
    }
    std::fclose(file);
  }

  bool forward;
  if (opts.analysis == "fwd")
    forward = true;
  else if (opts.analysis == "bwd")
    forward = false;
  else
    throw Internal_error{};
  std::string direction = forward ? "forward" : "backward";

  Format::printf("@[%a@]@.", Automaton::print, automaton);
  Format::printf("@.@[<v 3>Region:");
  for (const auto &[name, formula] : regmap)
    Format::printf("@,@[<v 3>%s : %a@]", name, Z3Helper::print, formula);
  Format::printf("@]@.");
  Format::printf("@.@[Inductive invariant checking: %s@]@.", direction);

  Z3_ast false_ast = Z3_mk_false(*ctx);
  Z3Helper::check(*ctx);
  z3::expr ff(*ctx, false_ast);
  // The region of a location: the formula listed under its printed name, or
  // false. Names are unique in the region list; the first one would win.
  std::map<std::string, z3::expr> by_name;
  for (const auto &[name, formula] : regmap)
    by_name.emplace(name, formula);
  InductiveInvariantChecking::region region = [&](const Automaton::Location::t &l) {
    std::string key = Format::asprintf("@[%a@]", Automaton::Location::print, l);
    auto it = by_name.find(key);
    return it == by_name.end() ? ff : it->second;
  };

  bool result;
  try {
    result = forward ? InductiveInvariantChecking::fwd_verify(*ctx, automaton, region,
                                                              opts.verbose)
                     : InductiveInvariantChecking::bwd_verify(*ctx, automaton, region,
                                                              opts.verbose);
  } catch (const InductiveInvariantChecking::Sat_failure &e) {
    auto formulas = Print::list_printer_from_printer(",@ ", Z3Helper::print);
    Format::printf("@.@[<v 3>Unable to determine satisfiability of:@,@[%a@]@]@.", formulas,
                   e.formulas);
    Format::printf("@[Reason: %s@]@.", e.reason);
    result = false;
  }

  Format::printf("@.@[Invariant verification: %s@]@.", result ? "success" : "failure");
  Format::printf("@.@[Reachability of final location %a from initial location %a: %s@]@.",
                 Automaton::Location::print, Automaton::final(automaton),
                 Automaton::Location::print, Automaton::initial(automaton),
                 result ? "No" : "Unknown");
  return 0;
}

// A message as a double-quoted literal: quotes and backslashes escaped, the
// usual escapes for line feed, tab, carriage return and backspace, and every
// other byte outside printable ASCII as a backslash and three decimal digits.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case '\b': out += "\\b"; break;
    default:
      if (c >= 32 && c <= 126) {
        out += static_cast<char>(c);
      } else {
        char code[5];
        std::snprintf(code, sizeof code, "\\%03u", static_cast<unsigned>(c));
        out += code;
      }
    }
  }
  return out + "\"";
}

// The one-line description of a failure that ended the run.
std::string describe(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const IO::Sys_error &e) {
    return "Sys_error(" + quoted(e.what()) + ")";
  } catch (const z3::exception &e) {
    return "Z3.Error(" + quoted(e.msg()) + ")";
  } catch (const Internal_error &) {
    return "Quarn.Internal_error";
  } catch (const Stack_overflow &) {
    return "Stack_overflow";
  } catch (const std::bad_alloc &) {
    return "Out_of_memory";
  } catch (const std::exception &e) {
    return "Failure(" + quoted(e.what()) + ")";
  } catch (...) {
    return "Unknown_exception";
  }
}

// Ends a run: flushes the formatters and standard output, so that the
// report printed so far is complete, then reports the failure that ended the
// run, if any; a write that fails on the way is a failure too, so that no
// report is lost silently. Returns the exit status.
int finish(int status, std::exception_ptr failure) {
  auto fail = [&](std::exception_ptr e) {
    if (!failure)
      failure = e;
  };
  try {
    Format::flush_std_formatters();
  } catch (...) {
    fail(std::current_exception());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fail(std::make_exception_ptr(IO::Sys_error(std::strerror(errno ? errno : EIO))));
  if (!failure)
    return status;
  std::fprintf(stderr, "Fatal error: exception %s\n", describe(failure).c_str());
  std::fflush(stderr);
  return 2;
}

// An exception that escapes a thread, the solver library's own threads among
// them, ends the process like any other unexpected failure.
[[noreturn]] void on_terminate() {
  std::exception_ptr failure = std::current_exception();
  if (!failure)
    std::abort();
  std::_Exit(finish(2, failure));
}

} // namespace Quarn

int main(int argc, char **argv) {
  // A closed pipe on standard output is reported as a failed write, not by a
  // signal that would end the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::set_terminate(Quarn::on_terminate);
  int status = 0;
  std::exception_ptr failure;
  auto whole_run = [&] {
    try {
      status = Quarn::run(argc, argv);
    } catch (const Quarn::Exit &e) {
      status = e.status;
    } catch (...) {
      failure = std::current_exception();
    }
  };
  bool overflowed =
      LargeStack::run(Quarn::stack_size, whole_run) == LargeStack::outcome::overflowed;
  if (overflowed)
    failure = std::make_exception_ptr(Quarn::Stack_overflow{});
  // Pending output is flushed at the end of the process, normal or not.
  status = Quarn::finish(status, failure);
  // After an overflow the abandoned run's objects are left as they stand:
  // the process ends without destroying anything.
  if (overflowed)
    std::_Exit(status);
  return status;
}
