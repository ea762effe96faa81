#pragma once
// The three icon atlases (upgrades, gameplay, interface): 6 x 6 cells each, named by icon id.
#include <optional>
#include <string>
#include <string_view>

#include "platform/SafeHtml.hpp"

namespace ui {

struct IconPosition {
  std::string_view atlas;  // "upgrade", "gameplay" or "ui"
  std::string x;           // "0%" .. "100%", in steps of 20
  std::string y;
};

// The cell of an id; none for an id that no atlas holds (the empty id included).
std::optional<IconPosition> getGameIconPosition(std::string_view id);

// The picto of an id (an empty span showing its cell, with an optional size class), or the
// fallback symbol as escaped text when no atlas holds the id. An empty fallback gives nothing.
platform::SafeHtml iconHtml(std::string_view id, std::string_view fallback, std::string_view className = "");

}  // namespace ui
