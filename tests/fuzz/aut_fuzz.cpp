// Fuzzes the automaton description reader over string input.
#include "Automaton.hpp"
#include "IO.hpp"
#include "ReadErrorCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// Returns 0 for every input; a broken contract aborts inside check_read instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  Fuzz::check_read([&] {
    // The bytes are copied as they are, so NUL bytes and bytes above 127 reach the lexer
    // unchanged.
    Lexing::in_channel input =
        IO::in_channel_of_string(std::string(reinterpret_cast<const char *>(data), size));
    // Only success or a read error matters; the automaton read is discarded.
    Automaton::read(Automaton::format::Aut, input);
  });
  return 0;
}
