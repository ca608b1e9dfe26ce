#!/usr/bin/env bash
# Sets up the machine, builds quarn and checks the example automaton with its region.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target quarn
./build/release/quarn -region examples/counter.reg examples/counter.aut
