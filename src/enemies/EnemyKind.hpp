#pragma once
// What an enemy is, as the game compares it. The text id of a kind is what data and records
// name it by (bestiary rows, run records, tests); the game never compares the text.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace enemies {

// Anchor: the anchor boss's beacons, which replace the step and the look with their own.
enum class EnemyKind : std::uint8_t {
  Chaser,
  Spitter,
  Bomber,
  Relay,
  Guardian,
  Summoner,
  Seeder,
  Sniper,
  Demolisher,
  Anchor
};

inline constexpr std::size_t ENEMY_KIND_COUNT = 10;

// "chaser", "spitter", ...
std::string_view kindId(EnemyKind kind);
// Writes the text id, so records and test messages read as before.
std::ostream& operator<<(std::ostream& out, EnemyKind kind);

}  // namespace enemies
