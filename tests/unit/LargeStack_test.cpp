#include "LargeStack.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Recurses `depth` times with a frame of about 1 KiB each, the bytes kept
// live so that the frames are not folded away; depth 0 never stops.
std::size_t recurse(std::size_t depth) {
  volatile unsigned char frame[1024];
  frame[0] = static_cast<unsigned char>(depth);
  if (depth == 1)
    return frame[0];
  return recurse(depth - 1) + frame[0];
}

// The address space no machine can reserve, so that the call falls back to
// the calling thread's own stack.
constexpr std::size_t unreservable = std::numeric_limits<std::size_t>::max() / 2;

} // namespace

TEST(LargeStack, RunsDeeperThanTheOrdinaryStack) {
  // 64 MiB of frames: far beyond the 8 MiB a process starts with.
  std::size_t sum = 0;
  auto outcome = LargeStack::run(256 * MiB, [&] { sum = recurse(64 * 1024); });
  EXPECT_EQ(outcome, LargeStack::outcome::returned);
  EXPECT_NE(sum, 0u);
}

TEST(LargeStack, OverflowAbandonsTheCallAndLaterRunsStillWork) {
  struct row {
    const char *name;
    std::size_t size;
  } rows[] = {{"own small stack", 2 * MiB}, {"ordinary stack", unreservable}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    bool finished = false;
    auto outcome = LargeStack::run(r.size, [&] {
      recurse(0);
      finished = true;
    });
    EXPECT_EQ(outcome, LargeStack::outcome::overflowed);
    EXPECT_FALSE(finished);
    int ran = 0;
    EXPECT_EQ(LargeStack::run(r.size, [&] { ran = 1; }), LargeStack::outcome::returned);
    EXPECT_EQ(ran, 1);
  }
}

TEST(LargeStack, OtherFaultsStayFatal) {
  // A fault that is not the end of the stack is a bug, and kills the process.
  EXPECT_DEATH(LargeStack::run(16 * MiB,
                               [] {
                                 volatile std::uintptr_t address = 16;
                                 *reinterpret_cast<volatile int *>(address) = 1;
                               }),
               "");
}
