// The contract every reader's fuzz target checks: a read either succeeds or
// raises IO::Read_error whose message has the positioned form
//   line L, char A-B: message: `text'
// where each of the five blanks after "line", ",", "char" and the two colons
// may be a line break instead.
#pragma once

#include "IO.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <string>

namespace Fuzz {

[[noreturn]] inline void contract_broken(const std::string &what, const std::string &detail) {
  std::fprintf(stderr, "contract broken: %s\n----\n%s\n----\n", what.c_str(), detail.c_str());
  std::abort();
}

// Checks the message by hand: a regular expression engine that recurses per
// byte would itself overflow on long quoted texts.
inline void check_read_error_message(const std::string &m) {
  std::size_t i = 0;
  auto literal = [&](const char *word) {
    std::string w(word);
    if (m.compare(i, w.size(), w) != 0)
      return false;
    i += w.size();
    return true;
  };
  auto blank = [&] {
    if (i < m.size() && (m[i] == ' ' || m[i] == '\n')) {
      ++i;
      return true;
    }
    return false;
  };
  auto number = [&] {
    std::size_t start = i;
    while (i < m.size() && m[i] >= '0' && m[i] <= '9')
      ++i;
    return i > start;
  };
  bool ok = literal("line") && blank() && number() && literal(",") && blank() &&
            literal("char") && blank() && number() && literal("-") && number() &&
            literal(":") && blank();
  // Then the message, ":", a blank, and the text between ` and '.
  if (ok) {
    std::size_t quote = std::string::npos;
    for (std::size_t j = i; j + 2 < m.size(); ++j)
      if (m[j] == ':' && (m[j + 1] == ' ' || m[j + 1] == '\n') && m[j + 2] == '`') {
        quote = j;
        break;
      }
    ok = quote != std::string::npos && quote > i && m.size() >= quote + 4 && m.back() == '\'';
  }
  if (!ok)
    contract_broken("malformed read-error message", m);
}

// Runs one read; any exception other than IO::Read_error breaks the contract.
template <typename Read> void check_read(Read &&read) {
  try {
    read();
  } catch (const IO::Read_error &e) {
    check_read_error_message(e.message());
  } catch (const std::exception &e) {
    contract_broken("unexpected exception", e.what());
  } catch (...) {
    contract_broken("unexpected exception", "(not a std::exception)");
  }
}

} // namespace Fuzz
