#include "enemies/EnemyKinds.hpp"

#include <ostream>

namespace enemies {

std::string_view kindId(EnemyKind kind) { return kindRow(kind).id; }

}  // namespace enemies

std::ostream& core::operator<<(std::ostream& out, EnemyKind kind) { return out << enemies::kindId(kind); }
