#pragma once
// One offered upgrade card: an upgrade row with its displayed texts and, per tag, how far the
// pick would bring the tag's synergy.
#include <optional>
#include <string>
#include <vector>

#include "progression/UpgradePool.hpp"

namespace progression {

// One tag chip of an upgrade card: how far this pick would bring the tag's synergy.
struct TagProgress {
  std::string tag;
  std::string label;
  int current = 0;
  int next = 0;
  int threshold = 0;
  bool active = false;
  bool willComplete = false;
};

// A row as a card shows it: the row's fields with its displayed texts and tag progress.
struct UpgradeCard {
  std::string id;  // also its picture in the upgrade atlas
  Rarity rarity = Rarity::Common;
  std::string icon;
  std::string name;  // in the language of the moment the card was made
  std::string desc;
  std::vector<TagProgress> displayTags;
  std::vector<std::string> tags;
  std::optional<int> maxStacks;
  int stacks = 0;  // how often the run had taken it when the card was made
  UpgradeTest requiresFn = nullptr;
  UpgradeTest isMaxed = nullptr;
  UpgradeEffect apply = nullptr;
};

}  // namespace progression
