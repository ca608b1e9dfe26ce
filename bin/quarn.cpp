// The quarn command: reads a program (a program file or an automaton
// description) and optionally a region file, checks forward or backward that
// the region is an inductive invariant separating the initial location from
// the final one, and reports the verdict.
//
// Exit statuses: 0 after a completed run (whatever the verdict) and after the
// help; 1 when the input format cannot be told or an input holds an error;
// 2 after a command-line error and after any unexpected failure.

#include "Automaton.hpp"
#include "Format.hpp"
#include "IO.hpp"
#include "InductiveInvariantChecking.hpp"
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

namespace CommandLine {

std::string format_opt = "auto";
std::string analysis_opt = "fwd";
std::optional<std::string> region_opt;
int64_t z3_timeout_opt = 10000;
bool verbosity_opt = false;

enum class kind { Choice, Text, Integer, Flag, Help };

struct arg_spec {
  std::string keyword;
  kind k;
  std::vector<std::string> choices; // for Choice only
  std::string doc;
  std::string *setting = nullptr; // the setting a choice sets
};

std::vector<arg_spec> arg_spec_list;
std::string usage_msg;

// Reads the whole text as an integer: an optional sign, then decimal digits,
// or "0x", "0o", "0b" or "0u" (either case) and digits of that base; "_" may
// follow the first digit anywhere. Plain decimal values are 63-bit signed;
// the prefixed forms take up to 63 bits and wrap into the signed range.
std::optional<int64_t> int_of_string(std::string_view s) {
  constexpr uint64_t bit62 = uint64_t(1) << 62;
  constexpr uint64_t bit63 = uint64_t(1) << 63;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  bool prefixed = false;
  if (i + 1 < s.size() && s[i] == '0') {
    switch (s[i + 1]) {
    case 'x': case 'X': base = 16; prefixed = true; break;
    case 'o': case 'O': base = 8; prefixed = true; break;
    case 'b': case 'B': base = 2; prefixed = true; break;
    case 'u': case 'U': base = 10; prefixed = true; break;
    default: break;
    }
    if (prefixed)
      i += 2;
  }
  auto digit = [base](char c) -> int {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    return d < base ? d : -1;
  };
  // The largest magnitude each form admits.
  uint64_t limit = prefixed ? bit63 - 1 : (negative ? bit62 : bit62 - 1);
  if (i >= s.size() || digit(s[i]) < 0)
    return std::nullopt;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '_')
      continue;
    int d = digit(s[i]);
    if (d < 0)
      return std::nullopt;
    if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
      return std::nullopt;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (!prefixed)
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  // Negate modulo 2^63, then read the 63 bits as a signed value.
  uint64_t u = negative ? (bit63 - v) & (bit63 - 1) : v;
  if (u >= bit62)
    return -static_cast<int64_t>(bit63 - u);
  return static_cast<int64_t>(u);
}

// Builds the option table and the usage text; the documentation of every
// option shows the start value of its setting.
void make_arg_spec_list(const std::string &program) {
  auto with_default = [](std::string doc, const std::string &shown) {
    return doc + " (default: " + shown + ")";
  };
  arg_spec_list = {
      {"-format", kind::Choice, {"auto", "aut", "prg"}, with_default(" input format", format_opt),
       &format_opt},
      {"-analysis", kind::Choice, {"fwd", "bwd"},
       with_default(" direction of the analysis", analysis_opt), &analysis_opt},
      {"-region", kind::Text, {},
       with_default("<file> region file containing a list of predicates for each location",
                    region_opt ? *region_opt : "none")},
      {"-z3-timeout", kind::Integer, {},
       with_default("<int> timeout in milliseconds for Z3 solving",
                    std::to_string(z3_timeout_opt))},
      {"-v", kind::Flag, {},
       with_default(" make the inductive invariant checker verbose",
                    verbosity_opt ? "true" : "false")},
      {"-help", kind::Help, {}, " Display this list of options"},
      {"--help", kind::Help, {}, " Display this list of options"},
  };
  usage_msg = "Usage: " + program + " [option ...] [source-file]\n";
}

// The length of the documentation's first word and the blanks after it.
std::size_t first_word_length(const std::string &doc) {
  std::size_t n = 0;
  while (n < doc.size() && doc[n] != ' ')
    ++n;
  while (n < doc.size() && doc[n] == ' ')
    ++n;
  return n;
}

std::string help_text() {
  auto key_width = [](const arg_spec &a) {
    return a.k == kind::Choice ? a.keyword.size() : a.keyword.size() + first_word_length(a.doc);
  };
  std::size_t width = 0;
  for (const auto &a : arg_spec_list)
    width = std::max(width, key_width(a));
  std::string text = usage_msg + "\n";
  for (const auto &a : arg_spec_list) {
    std::size_t fw = first_word_length(a.doc);
    text += "  " + a.keyword + " ";
    if (a.k == kind::Choice) {
      text += "{";
      for (std::size_t i = 0; i < a.choices.size(); ++i)
        text += (i ? "|" : "") + a.choices[i];
      text += "}\n";
      text += std::string((width > fw ? width - fw : 0) + 3, ' ') + a.doc + "\n";
    } else {
      std::size_t used = a.keyword.size() + fw;
      text += a.doc.substr(0, fw) + std::string(width > used ? width - used : 0, ' ') +
              a.doc.substr(fw) + "\n";
    }
  }
  return text;
}

// Writes the error line and the help on standard error; status 2.
[[noreturn]] void fail(const std::string &line) {
  std::fputs(line.c_str(), stderr);
  std::fputs(help_text().c_str(), stderr);
  throw Exit{2};
}

[[noreturn]] void wrong_argument(const std::string &program, const std::string &argument,
                                 const std::string &word, const std::string &expected) {
  fail(program + ": wrong argument '" + argument + "'; option '" + word + "' expects " +
       expected + ".\n");
}

// Parses the words after the program's path with the option table and sets
// the settings; returns the source file, if any. After the help or an error
// it ends the run.
std::optional<std::string> parse(const std::string &program, const std::vector<std::string> &words) {
  std::optional<std::string> source;
  auto find = [](std::string_view keyword) -> const arg_spec * {
    for (const auto &a : arg_spec_list)
      if (a.keyword == keyword)
        return &a;
    return nullptr;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &word = words[i];
    if (word.empty() || word[0] != '-') {
      if (source)
        fail(program + ": unexpected argument `" + word +
             "' (multiple input files are not allowed).\n");
      source = word;
      continue;
    }
    const arg_spec *spec = find(word);
    std::optional<std::string> joined;
    if (!spec) {
      std::size_t eq = word.find('=');
      if (eq != std::string::npos)
        spec = find(std::string_view(word).substr(0, eq));
      if (!spec)
        fail(program + ": unknown option '" + word + "'.\n");
      joined = word.substr(eq + 1);
    }
    if (spec->k == kind::Flag || spec->k == kind::Help) {
      if (joined)
        wrong_argument(program, *joined, word, "no argument");
      if (spec->k == kind::Help) {
        std::fputs(help_text().c_str(), stdout);
        throw Exit{0};
      }
      verbosity_opt = true;
      continue;
    }
    std::string argument;
    if (joined) {
      argument = *joined;
    } else if (i + 1 < words.size()) {
      argument = words[++i];
    } else {
      fail(program + ": option '" + word + "' needs an argument.\n");
    }
    switch (spec->k) {
    case kind::Choice: {
      bool found = false;
      std::string expected = "one of:";
      for (const auto &c : spec->choices) {
        found = found || c == argument;
        expected += " " + c;
      }
      if (!found)
        wrong_argument(program, argument, word, expected);
      *spec->setting = argument;
      break;
    }
    case kind::Text:
      region_opt = argument;
      break;
    case kind::Integer: {
      std::optional<int64_t> n = int_of_string(argument);
      if (!n)
        wrong_argument(program, argument, word, "an integer");
      if (*n < 0)
        fail(program + ": Incorrect negative value `" + std::to_string(*n) +
             "' for option -z3-timeout.\n");
      z3_timeout_opt = *n;
      break;
    }
    default:
      break;
    }
  }
  return source;
}

} // namespace CommandLine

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
  CommandLine::make_arg_spec_list(program);

  // The margin of standard output, from COLUMNS when it holds an integer.
  std::optional<int64_t> columns;
  if (const char *value = std::getenv("COLUMNS"))
    columns = CommandLine::int_of_string(value);
  Format::set_margin(columns ? *columns : 78);

  std::optional<std::string> filename =
      CommandLine::parse(program, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  std::string input_name = filename ? *filename : "<stdin>";

  Automaton::format format;
  const std::string &fmt = CommandLine::format_opt;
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

  std::unique_ptr<z3::context> ctx =
      Z3Helper::mk_context({{"timeout", std::to_string(CommandLine::z3_timeout_opt)}});

  Z3Helper::regmap regmap;
  if (CommandLine::region_opt) {
    const std::string &region_file = *CommandLine::region_opt;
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
  if (CommandLine::analysis_opt == "fwd")
    forward = true;
  else if (CommandLine::analysis_opt == "bwd")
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

  z3::expr ff = ctx->bool_val(false);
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
                                                              CommandLine::verbosity_opt)
                     : InductiveInvariantChecking::bwd_verify(*ctx, automaton, region,
                                                              CommandLine::verbosity_opt);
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
  } catch (const std::bad_alloc &) {
    return "Out_of_memory";
  } catch (const std::exception &e) {
    return "Failure(" + quoted(e.what()) + ")";
  } catch (...) {
    return "Unknown_exception";
  }
}

} // namespace Quarn

int main(int argc, char **argv) {
  // A closed pipe on standard output is reported as a failed write, not by a
  // signal that would end the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
  int status;
  std::exception_ptr failure;
  auto fail = [&](std::exception_ptr e) {
    if (!failure)
      failure = e;
    status = 2;
  };
  try {
    status = Quarn::run(argc, argv);
  } catch (const Quarn::Exit &e) {
    status = e.status;
  } catch (...) {
    fail(std::current_exception());
  }
  // Pending output is flushed at the end of the process, normal or not; a
  // write that fails then (a full disk, a closed pipe) ends the run as a
  // failure too, so that no report is lost silently.
  try {
    Format::flush_std_formatters();
  } catch (...) {
    fail(std::current_exception());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fail(std::make_exception_ptr(IO::Sys_error(std::strerror(errno ? errno : EIO))));
  if (failure) {
    std::fprintf(stderr, "Fatal error: exception %s\n", Quarn::describe(failure).c_str());
    std::fflush(stderr);
  }
  return status;
}
