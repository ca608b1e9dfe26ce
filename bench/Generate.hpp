// Generators of large inputs for the benchmarks and the whole-run measurement:
// automaton descriptions with an inductive region, programs and region files.
#pragma once

#include <cstdint>
#include <string>

namespace Generate {

// An automaton description "big" over x, y and n: the initial location
// "init", which sets x and y to 0 on its way to l0 through "start",
// `locations` locations l0 ... with `per_location`
// transitions each, and the final location "err". Every command keeps
// x >= 0 and y >= 0, so the region of `inductive_region` is inductive.
inline std::string automaton(int64_t locations, int64_t per_location) {
  static const char *const commands[] = {
      "x := x + 1",       "y := y + x",      "x >= n",        "skip",
      "x := (x * 2) / 3", "y := y * y",      "x < 0",         "x := x + y",
      "n := n - 1",       "y := x",          "y := (y + 7) / (x + 1)",
      "x := x * y + 3",
  };
  constexpr int64_t kinds = sizeof commands / sizeof commands[0];
  std::string s = "big {\n  var x, y, n;\n  initial init;\n  final err;\n";
  s += "  from init\n    | x := 0 --> start;\n  from start\n    | y := 0 --> l0;\n";
  for (int64_t i = 0; i < locations; ++i) {
    s += "  from l";
    s += std::to_string(i);
    s += '\n';
    for (int64_t k = 0; k < per_location; ++k) {
      int64_t kind = (i + k) % kinds;
      // The guard x < 0 never holds in the region: it may lead to err.
      s += "    | ";
      s += commands[kind];
      s += " --> ";
      if (kind == 6) {
        s += "err";
      } else {
        s += 'l';
        s += std::to_string((i * 7 + k * 13 + 1) % locations);
      }
      s += ";\n";
    }
  }
  s += "}\n";
  return s;
}

// The inductive region of `automaton(locations, ...)`.
inline std::string inductive_region(int64_t locations) {
  std::string s = "init : tt;\nstart : x >= 0;\nerr : ff;\n";
  for (int64_t i = 0; i < locations; ++i) {
    s += 'l';
    s += std::to_string(i);
    s += " : x >= 0, y >= 0;\n";
  }
  return s;
}

// A region file of `entries` entries with varied predicates, for reading
// throughput; every tenth name is given twice, so entries are merged too.
inline std::string region(int64_t entries) {
  std::string s = "# generated\n";
  for (int64_t i = 0; i < entries; ++i) {
    s += "loc_";
    s += std::to_string(i % 10 == 9 ? i - 1 : i);
    s += " : x + 2 * y - n >= ";
    s += std::to_string(i % 1000);
    s += ", x * x <= y + 17, (a / 3) % 2 == 0 || ! (b < c), tt;\n";
  }
  return s;
}

// A program of `blocks` loops, each with nested conditionals and an
// assertion.
inline std::string program(int64_t blocks) {
  std::string s = "int main() {\n  int x, y, n;\n  int i;\n";
  for (int64_t i = 0; i < blocks; ++i) {
    std::string k = std::to_string(i % 97);
    s += "  while (x < n + ";
    s += k;
    s += ") {\n";
    s += "    x = x + 1, y--;\n";
    s += "    if (y > x * 2) y = y - ";
    s += k;
    s += "; else { y = (y + x) / 2; skip; }\n";
    s += "    for (i = 0; i < 3; i++) if (*) x = x + i;\n";
    s += "  }\n";
    s += "  assert(x >= 0);\n";
  }
  s += "}\n";
  return s;
}

} // namespace Generate
