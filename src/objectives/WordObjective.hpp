#pragma once
// Find the scattered letters of a hidden word, in any order, one per frame at most.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "objectives/FloorObjective.hpp"

namespace objectives {

// Shown as they stand, the same in every language.
inline constexpr std::array<std::string_view, 8> WORD_POOL = {"SURVIE", "HORDE", "TOUR",  "ACIER",
                                                              "RUINE",  "ZONE",  "PROIE", "METAL"};

struct WordLetter {
  std::string ch;
  double x = 0;
  double y = 0;
  bool collected = false;
};

class WordObjective final : public FloorObjective {
 public:
  static constexpr double COLLECT_RADIUS = 42;

  WordObjective(FloorContext& context, int floor);

  std::string_view kindId() const override { return "word"; }
  void update(double dt) override;
  void draw(platform::Canvas2D& ctx) override;
  void drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) override;
  ObjectiveStatus hudStatus() override;

  std::string word;
  bool showIndicators;
  std::vector<WordLetter> letters;
  int collectedCount = 0;
};

}  // namespace objectives
