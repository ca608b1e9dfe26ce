// Fuzzes the region-file reader over string input, with a context made as
// the command makes it. One context serves every input: making one costs far
// more than a read, and the terms of each read are released with its result.
#include "IO.hpp"
#include "ReadErrorCheck.hpp"
#include "Z3Helper.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static const Z3Helper::context_ptr ctx = Z3Helper::mk_context({{"timeout", "1000"}});
  Fuzz::check_read([&] {
    Lexing::in_channel input =
        IO::in_channel_of_string(std::string(reinterpret_cast<const char *>(data), size));
    Z3Helper::regmap regmap = Z3Helper::read_predicate_map(input, *ctx);
  });
  return 0;
}
