// Fuzzes the command line: the input is a list of words separated by NUL
// bytes, parsed as the words after the program's path; the whole input is
// also read as an integer.
#include "CommandLine.hpp"
#include "ReadErrorCheck.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The name given both to parse and to help_text; a usage error must then begin with this name
// followed by ": ".
const std::string program = "quarn";

// A plain decimal (optional sign, digits only) must read as the standard
// conversion reads it, within the 63-bit signed range.
void check_integer(std::string_view s) {
  std::optional<int64_t> n = Quarn::CommandLine::int_of_string(s);
  std::string_view digits = s;
  // Only one leading sign is dropped before the digit test, so "", "-" and "+" are not plain, and
  // neither is "--5", whose second '-' is not a digit.
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
    digits.remove_prefix(1);
  bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!plain)
    return;
  int64_t expected = 0;
  // from_chars accepts a leading '-' but not '+', so a '+' is stripped; s is non-empty here
  // because plain needs at least one digit.
  std::string text(s[0] == '+' ? s.substr(1) : s);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
  // bound is 2^62, so the accepted range runs from -2^62 to 2^62 - 1; for example
  // "4611686018427387903" fits and "4611686018427387904" must be rejected.
  constexpr int64_t bound = int64_t(1) << 62;
  bool fits = ec == std::errc() && end == text.data() + text.size() && expected >= -bound &&
              expected < bound;
  // from_chars sets an error for values beyond int64, so fits is false for those too;
  // int_of_string must reject exactly the inputs that do not fit and return the same value
  // otherwise.
  if (fits != n.has_value() || (fits && *n != expected))
    Fuzz::contract_broken("integer read wrongly", std::string(s));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  check_integer(input);
  std::vector<std::string> words;
  std::size_t start = 0;
  // An empty input gives no words at all; otherwise k NUL bytes give k + 1 words, empty ones
  // included, so "a\0" gives "a" and "".
  while (start <= input.size() && size > 0) {
    std::size_t nul = input.find('\0', start);
    if (nul == std::string_view::npos)
      nul = input.size();
    words.emplace_back(input.substr(start, nul - start));
    start = nul + 1;
  }
  // The expected help text is made once per input, before parsing.
  const std::string help = Quarn::CommandLine::help_text(program);
  try {
    Quarn::CommandLine::options opts = Quarn::CommandLine::parse(program, words);
    // A parse that succeeds must leave a non-negative timeout, and format and analysis within
    // their listed choices.
    if (opts.z3_timeout < 0)
      Fuzz::contract_broken("negative timeout accepted", std::to_string(opts.z3_timeout));
    if ((opts.format != "auto" && opts.format != "aut" && opts.format != "prg") ||
        (opts.analysis != "fwd" && opts.analysis != "bwd"))
      Fuzz::contract_broken("choice outside its choices", opts.format + " " + opts.analysis);
  } catch (const Quarn::CommandLine::Help &h) {
    // A help request must carry exactly help_text, byte for byte.
    if (h.text != help)
      Fuzz::contract_broken("help differs", h.text);
  } catch (const Quarn::CommandLine::Bad_usage &b) {
    const std::string &t = b.text;
    // Because t is checked to be longer than help first, the index of the character before the
    // help is at least 0; that character must be a line feed.
    bool ok = t.size() > help.size() && t.compare(0, program.size() + 2, program + ": ") == 0 &&
              t.compare(t.size() - help.size(), help.size(), help) == 0 &&
              t[t.size() - help.size() - 1] == '\n';
    if (!ok)
      Fuzz::contract_broken("malformed command-line error", t);
  } catch (const std::exception &e) {
    // Any other exception, standard or not, breaks the contract and aborts.
    Fuzz::contract_broken("unexpected exception", e.what());
  } catch (...) {
    Fuzz::contract_broken("unexpected exception", "(not a std::exception)");
  }
  return 0;
}
