// Program variables: a variable is its name.
#pragma once

#include "Format.hpp"

#include <cstddef>
#include <string>

namespace Variable {

using t = std::string;

// Bytewise, unsigned, a proper prefix first: -1, 0 or 1.
int compare(const t &a, const t &b);
bool equal(const t &a, const t &b);
std::size_t hash(const t &v);
void print(Format::formatter &f, const t &v);

} // namespace Variable
