#pragma once
// One offered upgrade card, with the progress of its tags toward their synergies.
#include <string>
#include <vector>

namespace progression {

struct TagProgress {
  std::string tag;
  std::string label;  // the tag's synergy label, "BRUTAL" ...
  int current = 0;
  int next = 0;
  int threshold = 3;
  bool active = false;
  bool willComplete = false;
};

struct UpgradeCard {
  std::string id;      // also its picture in the upgrade atlas
  std::string rarity;  // "rare", or empty
  std::string icon;
  std::string name;  // in the current language
  std::string desc;
  std::vector<TagProgress> displayTags;
};

}  // namespace progression
