#include "enemies/EnemyKinds.hpp"

#include <ostream>

namespace enemies {

std::string_view kindId(EnemyKind kind) { return kindRow(kind).id; }

std::ostream& operator<<(std::ostream& out, EnemyKind kind) { return out << kindId(kind); }

}  // namespace enemies
