#pragma once
// A table read by its key's number: row i holds the key whose value is i.
#include <cstddef>

namespace core {

// Whether each row of `rows` stands at the number of its key, keyOf(row), one row per key.
template <class Rows, class KeyOf>
constexpr bool rowsInKeyOrder(const Rows& rows, std::size_t keyCount, KeyOf keyOf) {
  std::size_t i = 0;
  for (const auto& row : rows)
    if (static_cast<std::size_t>(keyOf(row)) != i++) return false;
  return i == keyCount;
}

}  // namespace core
