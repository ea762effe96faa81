#pragma once
// The enemy kinds, as a death names them to its listeners. Their rows, looks and text ids are
// the enemies' own (enemies/EnemyKind.hpp).
#include <cstddef>
#include <cstdint>

namespace core {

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

}  // namespace core
