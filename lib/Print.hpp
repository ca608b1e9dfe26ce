// Printers of lists and arrays built from an element printer.
#pragma once

#include "Format.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace Print {

// A printer of lists: each element in a structural box of its own, the
// separator (a format without conversions) before every element but the first.
template <typename P> auto list_printer_from_printer(std::string_view separator, P printer) {
  return [sep = std::string(separator), printer](Format::formatter &f, const auto &list) {
    bool first = true;
    for (const auto &x : list) {
      if (!first)
        Format::fprintf(f, sep);
      first = false;
      Format::fprintf(f, "@[%a@]", printer, x);
    }
  };
}

// A printer of arrays: the printer takes (index, element) pairs, and the
// separator follows every element but the last.
template <typename P> auto array_printer_from_printer(std::string_view separator, P printer) {
  return [sep = std::string(separator), printer](Format::formatter &f, const auto &array) {
    std::size_t n = std::size(array);
    for (std::size_t i = 0; i < n; ++i) {
      Format::fprintf(f, "@[%a@]", printer, std::make_pair(i, array[i]));
      if (i + 1 < n)
        Format::fprintf(f, sep);
    }
  };
}

} // namespace Print
