// Writes a generated input to standard output, for measuring whole runs:
//   quarn_bench_gen aut LOCATIONS PER_LOCATION   automaton description
//   quarn_bench_gen inductive LOCATIONS          its inductive region
//   quarn_bench_gen region ENTRIES               region file for reading
//   quarn_bench_gen prg BLOCKS                   program
#include "Generate.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
  auto usage = [] {
    std::fprintf(stderr, "usage: quarn_bench_gen {aut N K | inductive N | region N | prg N}\n");
    return 2;
  };
  if (argc < 3)
    return usage();
  const std::string kind = argv[1];
  const long long n = std::atoll(argv[2]);
  std::string out;
  if (kind == "aut" && argc == 4)
    out = Generate::automaton(n, std::atoll(argv[3]));
  else if (kind == "inductive" && argc == 3)
    out = Generate::inductive_region(n);
  else if (kind == "region" && argc == 3)
    out = Generate::region(n);
  else if (kind == "prg" && argc == 3)
    out = Generate::program(n);
  else
    return usage();
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return 1;
  return 0;
}
