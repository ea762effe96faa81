#pragma once
// The menu's drawers: the leaderboard and the archives.
#include <functional>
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
  using E = DrawerElements;

  Element lbPanel = 0, archivesPanel = 0;

  static std::span<const IdBinding<DrawerElements>> idBindings();
};

// The menu's drawers: the leaderboard console (which the game over screen shows too, without
// its close button) and the archives.
class DrawerScreen : public DrawerElements, private ScreenBase {
 public:
  DrawerScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // A drawer opens with the menu scrolled back to its top (UIManager wires it).
  std::function<void()> scrollMenuToTop;

  void toggleLeaderboard();
  void toggleArchives();
  // The pad's list of the archives' buttons (its close button, then the filters).
  void focusArchives() { setGamepadItems(archivesFocus_, 0); }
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
  std::string archiveText(std::string_view key) const;
  static std::string archiveCategory(const records::ArchiveEntry& entry);
  static std::string archiveIconId(std::string_view category);

  std::map<Element, LeaderboardView> views_;
  BuiltElements archivesBuilt_;
  std::vector<Element> archivesFocus_;
};

}  // namespace ui
