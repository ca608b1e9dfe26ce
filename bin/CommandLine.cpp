/*
 * Turns the words of a command line into an options value and renders the help text, both from one
 * option table that is built once from a default-constructed options value, so the help always
 * shows the start values. parse looks each word up in that table, accepts "-keyword=value" as well
 * as a separate value word, and reports problems by throwing Help or Bad_usage. Every usage error
 * goes through fail, which appends the full help text to the error line. Integer values go through
 * int_of_string, whose ranges depend on whether a base prefix is used.
 */
#include "CommandLine.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::CommandLine {

namespace {

// parse ties each kind to one setting: Flag sets verbose, Text sets region, Integer sets
// z3_timeout, and Choice sets whatever its setting member points to.
enum class kind { Choice, Text, Integer, Flag, Help };

struct arg_spec {
  std::string keyword;
  kind k;
  std::vector<std::string> choices; // for Choice only
  std::string doc;
  // This is null for every kind except Choice; parse writes through it only for Choice entries.
  std::string options::*setting = nullptr; // the setting a choice sets
};

// The option table; the documentation of every option shows the start value
// of its setting.
std::vector<arg_spec> make_arg_spec_list() {
  const options start;
  auto with_default = [](std::string doc, const std::string &shown) {
    return doc + " (default: " + shown + ")";
  };
  return {
      {"-format", kind::Choice, {"auto", "aut", "prg"}, with_default(" input format", start.format),
       &options::format},
      {"-analysis", kind::Choice, {"fwd", "bwd"},
       with_default(" direction of the analysis", start.analysis), &options::analysis},
      {"-region", kind::Text, {},
       with_default("<file> region file containing a list of predicates for each location",
                    start.region ? *start.region : "none")},
      {"-z3-timeout", kind::Integer, {},
       with_default("<int> timeout in milliseconds for Z3 solving",
                    std::to_string(start.z3_timeout))},
      {"-v", kind::Flag, {},
       with_default(" make the inductive invariant checker verbose",
                    start.verbose ? "true" : "false")},
      {"-help", kind::Help, {}, " Display this list of options"},
      {"--help", kind::Help, {}, " Display this list of options"},
  };
}

const std::vector<arg_spec> &arg_spec_list() {
  // The table is built on the first call and shared by help_text and parse.
  static const std::vector<arg_spec> list = make_arg_spec_list();
  return list;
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

// Raises the error line followed by the help.
[[noreturn]] void fail(const std::string &program, const std::string &line) {
  throw Bad_usage{line + help_text(program)};
}

[[noreturn]] void wrong_argument(const std::string &program, const std::string &argument,
                                 const std::string &word, const std::string &expected) {
  fail(program, program + ": wrong argument '" + argument + "'; option '" + word + "' expects " +
                    expected + ".\n");
}

} // namespace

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
  // A lone "0" has no second character, so it stays plain decimal. "0x" with nothing after it is
  // taken as a prefix and then fails the digit check below.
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
    // A letter whose value is at least the base is rejected, so "a" fails in decimal and "2" fails
    // in binary.
    return d < base ? d : -1;
  };
  // The largest magnitude each form admits.
  uint64_t limit = prefixed ? bit63 - 1 : (negative ? bit62 : bit62 - 1);
  // This check rules out an empty body and a leading "_"; underscores are skipped only after the
  // first digit.
  if (i >= s.size() || digit(s[i]) < 0)
    return std::nullopt;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '_')
      continue;
    int d = digit(s[i]);
    if (d < 0)
      return std::nullopt;
    // This is v * base + d <= limit, rearranged so that nothing can overflow. Plain decimal thus
    // stays within [-2^62, 2^62-1].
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

std::string help_text(const std::string &program) {
  auto key_width = [](const arg_spec &a) {
    return a.k == kind::Choice ? a.keyword.size() : a.keyword.size() + first_word_length(a.doc);
  };
  // The column width is the largest keyword plus first documentation word; Choice entries count
  // only their keyword. "-z3-timeout" plus "<int> " gives 17.
  std::size_t width = 0;
  for (const auto &a : arg_spec_list())
    width = std::max(width, key_width(a));
  std::string text = "Usage: " + program + " [option ...] [source-file]\n\n";
  for (const auto &a : arg_spec_list()) {
    std::size_t fw = first_word_length(a.doc);
    text += "  " + a.keyword + " ";
    if (a.k == kind::Choice) {
      text += "{";
      for (std::size_t i = 0; i < a.choices.size(); ++i)
        text += (i ? "|" : "") + a.choices[i];
      text += "}\n";
      // The documentation goes on its own line, indented so that its text after the first word
      // starts in the same column as that of the other entries.
      text += std::string((width > fw ? width - fw : 0) + 3, ' ') + a.doc + "\n";
    } else {
      std::size_t used = a.keyword.size() + fw;
      text += a.doc.substr(0, fw) + std::string(width > used ? width - used : 0, ' ') +
              a.doc.substr(fw) + "\n";
    }
  }
  return text;
}

options parse(const std::string &program, const std::vector<std::string> &words) {
  options opts;
  auto find = [](std::string_view keyword) -> const arg_spec * {
    for (const auto &a : arg_spec_list())
      if (a.keyword == keyword)
        return &a;
    return nullptr;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &word = words[i];
    // An empty word also counts as the source file.
    if (word.empty() || word[0] != '-') {
      if (opts.source)
        fail(program, program + ": unexpected argument `" + word +
             "' (multiple input files are not allowed).\n");
      opts.source = word;
      continue;
    }
    const arg_spec *spec = find(word);
    std::optional<std::string> joined;
    if (!spec) {
      std::size_t eq = word.find('=');
      if (eq != std::string::npos)
        spec = find(std::string_view(word).substr(0, eq));
      if (!spec)
        fail(program, program + ": unknown option '" + word + "'.\n");
      // This line is reached only when '=' was found, because fail throws otherwise.
      joined = word.substr(eq + 1);
    }
    if (spec->k == kind::Flag || spec->k == kind::Help) {
      if (joined)
        wrong_argument(program, *joined, word, "no argument");
      if (spec->k == kind::Help) {
        // Help is thrown at once, so any words after it are never checked.
        throw Help{help_text(program)};
      }
      opts.verbose = true;
      continue;
    }
    std::string argument;
    if (joined) {
      argument = *joined;
    } else if (i + 1 < words.size()) {
      // The next word is taken as the value even if it starts with '-'; for example, "-region -v"
      // sets region to "-v".
      argument = words[++i];
    } else {
      fail(program, program + ": option '" + word + "' needs an argument.\n");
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
      // Through the member pointer this writes format or analysis, according to the entry.
      opts.*spec->setting = argument;
      break;
    }
    case kind::Text:
      opts.region = argument;
      break;
    case kind::Integer: {
      std::optional<int64_t> n = int_of_string(argument);
      if (!n)
        wrong_argument(program, argument, word, "an integer");
      if (*n < 0)
        fail(program, program + ": Incorrect negative value `" + std::to_string(*n) +
             "' for option -z3-timeout.\n");
      opts.z3_timeout = *n;
      break;
    }
    default:
      break;
    }
  }
  return opts;
}


} // namespace Quarn::CommandLine
