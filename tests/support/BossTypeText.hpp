#pragma once
// A boss type written by its name in test messages and run logs ("SniperBoss", not a byte).
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/BossType.hpp"

namespace core {

inline std::ostream& operator<<(std::ostream& out, BossType type) { return out << bossTypeName(type); }

}  // namespace core

namespace testing_support {

// The name, or `none` without a type.
inline std::string bossTypeText(const std::optional<core::BossType>& type, std::string_view none = "-") {
  return std::string(type ? core::bossTypeName(*type) : none);
}

}  // namespace testing_support
