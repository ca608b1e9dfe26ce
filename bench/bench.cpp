// Throughput figures: layout by the pretty-printer, reading of each input
// language, and the verification of a generated automaton with an inductive
// region. Each benchmark runs at two or more sizes so that growth shows.
#include "Automaton.hpp"
#include "Command.hpp"
#include "CommandSemantics.hpp"
#include "Format.hpp"
#include "Generate.hpp"
#include "InductiveInvariantChecking.hpp"
#include "Lexing.hpp"
#include "Z3Helper.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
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

// A temporary file holding a text, read through stdio as the driver reads
// its inputs.
class temp_file {
public:
  explicit temp_file(const std::string &text) : file_(std::tmpfile()), size_(text.size()) {
    if (!file_ || std::fwrite(text.data(), 1, text.size(), file_) != text.size())
      throw std::runtime_error("cannot write a temporary file");
  }
  temp_file(const temp_file &) = delete;
  temp_file &operator=(const temp_file &) = delete;
  ~temp_file() { std::fclose(file_); }
  // The stream, back at its start.
  std::FILE *rewound() {
    std::rewind(file_);
    return file_;
  }
  std::size_t size() const { return size_; }

private:
  std::FILE *file_;
  std::size_t size_;
};

void read_automaton(benchmark::State &state, Automaton::format fmt, const std::string &text) {
  temp_file file(text);
  std::size_t transitions = 0;
  for (auto _ : state) {
    Lexing::in_channel input(file.rewound());
    Automaton::t a = Automaton::read(fmt, input);
    transitions = 0;
    for (const auto &[l, ts] : a.succ)
      transitions += ts.size();
    benchmark::DoNotOptimize(a);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
  state.counters["transitions"] = static_cast<double>(transitions);
}

// An automaton description of range(0) locations with ten transitions each.
void BM_ReadAut(benchmark::State &state) {
  read_automaton(state, Automaton::format::Aut, Generate::automaton(state.range(0), 10));
}
BENCHMARK(BM_ReadAut)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A program of range(0) loops.
void BM_ReadPrg(benchmark::State &state) {
  read_automaton(state, Automaton::format::Prg, Generate::program(state.range(0)));
}
BENCHMARK(BM_ReadPrg)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

Z3Helper::context_ptr run_context() { return Z3Helper::mk_context({{"timeout", "10000"}}); }

// A region file of range(0) entries, read into a fresh context each time, so
// that no term is already known to the solver library.
void BM_ReadRegion(benchmark::State &state) {
  temp_file file(Generate::region(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto ctx = run_context();
      state.ResumeTiming();
      Lexing::in_channel input(file.rewound());
      Z3Helper::regmap m = Z3Helper::read_predicate_map(input, *ctx);
      benchmark::DoNotOptimize(m);
      state.PauseTiming();
    } // the terms and the context are released outside the timing
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ReadRegion)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

// The forward verification of an automaton of range(0) locations with ten
// transitions each under its inductive region, looked up by name as the
// driver does (without laying out the name). The region is read into a fresh context outside the timing.
void BM_Verify(benchmark::State &state) {
  const int64_t locations = state.range(0);
  Lexing::in_channel aut(Generate::automaton(locations, 10));
  const Automaton::t a = Automaton::read(Automaton::format::Aut, aut);
  const std::string region_text = Generate::inductive_region(locations);
  std::size_t queries = 0;
  for (const auto &[l, ts] : a.succ)
    queries += ts.size();
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto ctx = run_context();
      Lexing::in_channel input(region_text);
      std::map<std::string, z3::expr> by_name;
      for (auto &[name, formula] : Z3Helper::read_predicate_map(input, *ctx))
        by_name.emplace(name, formula);
      z3::expr ff = ctx->bool_val(false);
      InductiveInvariantChecking::region r = [&](const Automaton::Location::t &l) {
        auto it = by_name.find(l);
        return it == by_name.end() ? ff : it->second;
      };
      state.ResumeTiming();
      if (!InductiveInvariantChecking::fwd_verify(*ctx, a, r, false))
        state.SkipWithError("the region is not inductive");
      state.PauseTiming();
    } // the terms and the context are released outside the timing
    state.ResumeTiming();
  }
  state.counters["queries"] = static_cast<double>(queries + 2);
  state.counters["queries_per_s"] = benchmark::Counter(
      static_cast<double>(queries + 2), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Verify)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The solver terms of a left-nested chain ((((x op 1) op 2) op 3) ...) of
// range(0) operations, as a long expression of a command becomes. With
// subtraction and division the solver library's own term construction
// (Z3_mk_sub, Z3_mk_div) grows quadratically with the chain; with addition it
// stays linear. Each run uses a fresh context.
void translate_chain(benchmark::State &state, Command::Expression::op o) {
  using namespace Command::Expression;
  ptr e = var("x");
  for (int64_t i = 1; i <= state.range(0); ++i)
    e = bin(e, o, cst(i));
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto ctx = run_context();
      state.ResumeTiming();
      auto term = CommandSemantics::expr_to_z3_expr(*ctx, e);
      benchmark::DoNotOptimize(term);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
void BM_TranslateAddChain(benchmark::State &state) {
  translate_chain(state, Command::Expression::op::Add);
}
void BM_TranslateSubChain(benchmark::State &state) {
  translate_chain(state, Command::Expression::op::Sub);
}
void BM_TranslateDivChain(benchmark::State &state) {
  translate_chain(state, Command::Expression::op::Div);
}
BENCHMARK(BM_TranslateAddChain)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateSubChain)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateDivChain)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
