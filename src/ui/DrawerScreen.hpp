#pragma once
// The menu's drawers: the leaderboard and the archives.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct DrawerElements {
  using Element = platform::Element;

  Element lbPanel = 0, archivesPanel = 0;

  static std::span<const IdBinding<DrawerElements>> idBindings();
};

class MenuScreen;
class HelpScreen;
class OptionsScreen;

// The menu's drawers: the leaderboard console (which the game over screen shows too, without
// its close button) and the archives.
class DrawerScreen : public DrawerElements, private ScreenBase {
 public:
  DrawerScreen(ScreenShell& shell, MenuScreen& menu, const HelpScreen& help, const OptionsScreen& options)
      : ScreenBase(shell), menu_(menu), help_(help), options_(options) {}
  void toggleLeaderboard();
  void toggleArchives();
  // Rebuilds the console in the container on the tab of sortKey ("global": the score service's).
  void renderLeaderboard(Element container, std::optional<double> highlightDate = std::nullopt,
                         std::string_view sortKey = "floor");
  void renderArchives(std::string_view filter = "all");

 private:
  struct LeaderboardView {
    BuiltElements built;
    std::string sortKey;
    std::vector<Element> tabs;
    Element closeBtn = 0;
    Element content = 0;
    int globalRequest = 0;
  };
  void renderGlobalLeaderboard(Element container, std::optional<double> highlightDate);
  platform::SafeHtml leaderboardRecordsHtml() const;
  platform::SafeHtml leaderboardTableHtml(const std::vector<records::RunEntry>& rows, std::string_view sortKey,
                                          std::optional<double> highlightDate) const;
  platform::SafeHtml leaderboardStateHtml(std::string_view text, bool loading) const;
  // Rebuilds the whole console in the container around the given content.
  void leaderboardShellHtml(Element container, std::string_view sortKey, const platform::SafeHtml& content);
  void bindLbTabs(Element container, std::optional<double> highlightDate);
  bool isPlayersRow(const records::RunEntry& entry, std::optional<double> highlightDate) const;
  void closeLeaderboard();
  void closeArchives();
  void closeMenuConsolesForDrawer();
  void scrollMenuToTop();
  std::string archiveText(std::string_view key) const;
  static std::string archiveCategory(const records::ArchiveEntry& entry);
  static std::string archiveIconId(std::string_view category);

  MenuScreen& menu_;
  const HelpScreen& help_;
  const OptionsScreen& options_;
  std::map<Element, LeaderboardView> views_;
  BuiltElements archivesBuilt_;
};

}  // namespace ui
