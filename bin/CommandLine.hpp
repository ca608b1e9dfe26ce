// The command line of quarn: the option table, the help text, the integer
// syntax of option values and the parsing of the words after the program's
// path. Parsing never ends the process: the help and every command-line error
// come back as exceptions that carry the text to print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::CommandLine {

// The settings; a default-constructed value holds the start values, which
// the help shows.
struct options {
  std::string format = "auto";
  std::string analysis = "fwd";
  std::optional<std::string> region;
  int64_t z3_timeout = 10000;
  bool verbose = false;
  std::optional<std::string> source;
};

// The help was asked for: the text goes to standard output, status 0.
struct Help {
  std::string text;
};

// A command-line error: the text (the error line, then the help) goes to
// standard error, status 2.
struct Bad_usage {
  std::string text;
};

// Reads the whole text as an integer: an optional sign, then decimal digits,
// or "0x", "0o", "0b" or "0u" (either case) and digits of that base; "_" may
// follow the first digit anywhere. Plain decimal values are 63-bit signed;
// the prefixed forms take up to 63 bits and wrap into the signed range.
std::optional<int64_t> int_of_string(std::string_view s);

// The usage line and the list of options, for the given program name.
std::string help_text(const std::string &program);

// Parses the words after the program's path; raises Help or Bad_usage.
options parse(const std::string &program, const std::vector<std::string> &words);

} // namespace Quarn::CommandLine
