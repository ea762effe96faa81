#pragma once
// The title menu's sections, each with its own music: the bus's menu:section names the main
// menu or the archive drawer, a run's loadout picks the loadout track.
#include <cstdint>

namespace core {

enum class MenuSection : std::uint8_t { Main, Loadout, Archive };

}  // namespace core
