#pragma once
// The menu's drawers: the leaderboard and the archives.
#include <cstdint>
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

// The leaderboard console's tabs: the local board by each of its three columns, or the score
// service's board.
enum class BoardTab : std::uint8_t { Floor, Kills, EliteKills, Global };
// What an archive entry tells of; the archives' filter shows one of them, or all.
enum class ArchiveCategory : std::uint8_t { Sectors, Bosses, Contracts };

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
  // Rebuilds the console in the container on that tab.
  void renderLeaderboard(Element container, std::optional<double> highlightDate = std::nullopt,
                         BoardTab tab = BoardTab::Floor);
  // The archives, of one category or (none) all.
  void renderArchives(std::optional<ArchiveCategory> filter = std::nullopt);

 private:
  struct LeaderboardView {
    BuiltElements built;
    BoardTab tab = BoardTab::Floor;
    std::vector<Element> tabs;
    Element closeBtn = 0;
    Element content = 0;
    int globalRequest = 0;
  };
  void renderGlobalLeaderboard(Element container, std::optional<double> highlightDate);
  platform::SafeHtml leaderboardRecordsHtml() const;
  platform::SafeHtml leaderboardTableHtml(const std::vector<records::RunEntry>& rows, BoardTab tab,
                                          std::optional<double> highlightDate) const;
  platform::SafeHtml leaderboardStateHtml(std::string_view text, bool loading) const;
  // Rebuilds the whole console in the container around the given content.
  void leaderboardShellHtml(Element container, BoardTab tab, const platform::SafeHtml& content);
  void bindLbTabs(Element container, std::optional<double> highlightDate);
  bool isPlayersRow(const records::RunEntry& entry, std::optional<double> highlightDate) const;
  std::string archiveText(std::string_view key) const;
  static ArchiveCategory archiveCategory(const records::ArchiveEntry& entry);

  std::map<Element, LeaderboardView> views_;
  BuiltElements archivesBuilt_;
  std::vector<Element> archivesFocus_;
};

}  // namespace ui
