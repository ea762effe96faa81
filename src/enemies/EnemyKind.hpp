#pragma once
// What an enemy is, as the game compares it. The text id of a kind is what data and records
// name it by (bestiary rows, run records, tests); the game never compares the text.
#include <iosfwd>
#include <string_view>

#include "core/EnemyKind.hpp"

namespace enemies {

using core::ENEMY_KIND_COUNT;
using core::EnemyKind;

// "chaser", "spitter", ...
std::string_view kindId(EnemyKind kind);

}  // namespace enemies

namespace core {
// Writes the text id, so records and test messages read as before (beside the type, where
// lookup finds it).
std::ostream& operator<<(std::ostream& out, EnemyKind kind);
}  // namespace core
