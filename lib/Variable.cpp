#include "Variable.hpp"

#include <functional>

namespace Variable {

int compare(const t &a, const t &b) {
  // std::string compares its bytes as unsigned char.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equal(const t &a, const t &b) { return a == b; }

std::size_t hash(const t &v) { return std::hash<std::string>{}(v); }

void print(Format::formatter &f, const t &v) { Format::pp_print_string(f, v); }

} // namespace Variable
