#include "enemies/EnemyKinds.hpp"

#include <ostream>

namespace enemies {

std::string_view kindId(EnemyKind kind) { return kindRow(kind).id; }

std::optional<EnemyKind> findKind(std::string_view id) {
  for (const EnemyKindRow& row : ENEMY_KINDS)
    if (id == row.id) return row.kind;
  return std::nullopt;
}

}  // namespace enemies

std::ostream& core::operator<<(std::ostream& out, EnemyKind kind) { return out << enemies::kindId(kind); }
