// Throughput figures: layout by the pretty-printer and reading of each input
// language. Each benchmark runs at two or more sizes so that growth shows.
#include "Format.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A long document of filled boxes, as a large report would be.
void BM_Layout(benchmark::State &state) {
  const int64_t items = state.range(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    Format::formatter f(Format::formatter::sink_kind::Buffer);
    Format::fprintf(f, "@[<v>");
    for (int64_t i = 0; i < items; ++i)
      Format::fprintf(f, "@,@[<h>»@ @[%s@ :=@ (%s@ +@ %d)@ »@;<1 3>%s@]@]", "variable", "variable",
                      i, "location");
    Format::fprintf(f, "@]");
    std::string s = f.finish();
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Layout)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
