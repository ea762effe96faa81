// The menu's drawers: the leaderboard console (also on the game-over screen) and the archives.
#include "ui/DrawerScreen.hpp"

#include <cstdio>

#include "core/JsSemantics.hpp"
#include "records/Archives.hpp"
#include "records/GlobalLeaderboard.hpp"
#include "records/Leaderboard.hpp"
#include "ui/TextCase.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {

// One leaderboard tab. Its label comes from labelKey or, when that is empty, from fixedLabel,
// which is shown untranslated.
struct LbTab {
  BoardTab tab;
  std::string_view key;  // the tab's data-key
  std::string_view iconId;
  std::string_view labelKey;  // empty: the fixed label
  std::string_view fixedLabel;
  records::BoardSort column;  // the table's column it sorts by
};
// In the order of BoardTab.
constexpr LbTab LB_TABS[] = {
    {BoardTab::Floor, "floor", "ui.ascension", "floor", "", records::BoardSort::Floor},
    {BoardTab::Kills, "kills", "contract.hunter", "", "Kills", records::BoardSort::Kills},
    {BoardTab::EliteKills, "eliteKills", "alert.elite", "elites", "", records::BoardSort::EliteKills},
    {BoardTab::Global, "global", "league.eternal", "", "Global", records::BoardSort::Floor},
};
// Indexes by the enum's value, so a tab added to BoardTab needs its row at the same place in
// LB_TABS; without a row for the last value this would read past the array.
const LbTab& lbTab(BoardTab tab) { return LB_TABS[static_cast<std::size_t>(tab)]; }

// One filter button of the archives, which also names and marks the entries of its category. The
// all row has no icon because no entry belongs to it.
struct ArchiveFilter {
  std::optional<ArchiveCategory> category;  // none: all
  std::string_view key;                     // its data-filter and text key
  std::string_view iconId;                  // of the category's entries
};
constexpr ArchiveFilter ARCHIVE_FILTERS[] = {
    {std::nullopt, "all", ""},
    {ArchiveCategory::Sectors, "sectors", "ui.ascension"},
    {ArchiveCategory::Bosses, "bosses", "ui.bossArrival"},
    {ArchiveCategory::Contracts, "contracts", "contract.hunter"},
};
// The 1 steps over the all row: the category of value 0 reads row 1. The other rows must therefore
// follow the order of ArchiveCategory.
const ArchiveFilter& archiveFilter(ArchiveCategory category) {
  return ARCHIVE_FILTERS[1 + static_cast<std::size_t>(category)];
}

SafeHtml closeCross() {
  return SafeHtml::literal(
      R"(<svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" fill="none" stroke="currentColor" )"
      R"(stroke-width="1.7"><path d="M5 5l14 14M19 5L5 19"/></svg>)");
}

std::string tabLabel(const ScreenShell& shell, const LbTab& tab) {
  return tab.labelKey.empty() ? std::string(tab.fixedLabel) : shell.t(tab.labelKey);
}
}  // namespace

std::span<const IdBinding<DrawerElements>> DrawerElements::idBindings() {
  static const IdBinding<DrawerElements> TABLE[] = {
      {"lb-panel", &E::lbPanel},
      {"archives-panel", &E::archivesPanel},
  };
  return TABLE;
}

// ---- leaderboard ------------------------------------------------------------------------------

bool DrawerScreen::isPlayersRow(const records::RunEntry& entry, std::optional<double> highlightDate) const {
  // When a date is given it alone decides, so the run itself is marked and not other runs under
  // the same name. Without one the names are compared trimmed and in lower case, so a stored "Ana"
  // matches a row named "ANA".
  if (highlightDate) return entry.date == *highlightDate;
  const std::string stored = lowerText(trimText(shell().board.getPlayerName()));
  // Without a stored name nothing is marked; otherwise a nameless row would count as the player's.
  if (stored.empty()) return false;
  return lowerText(trimText(entry.name)) == stored;
}

// The bests come from the shell's board whichever tab is shown, so the global tab carries the
// player's own records beneath it too.
SafeHtml DrawerScreen::leaderboardRecordsHtml() const {
  const records::Bests bests = shell().board.bests();
  const struct {
    std::string_view iconId;
    std::string label;
    int value;
  } items[] = {
      {"ui.ascension", t("floor"), bests.floor},
      {"contract.hunter", "Kills", bests.kills},
      {"alert.elite", t("elites"), bests.eliteKills},
  };
  SafeHtml grid;
  for (const auto& item : items)
    grid += SafeHtml::fill(R"(<div class="lb-record-item">{}<span>{}</span><strong>{}</strong></div>)",
                           {iconHtml(item.iconId, ""), item.label, std::to_string(item.value)});
  return SafeHtml::fill(R"(<div class="lb-records-head">{}</div><div class="lb-records-grid">{}</div>)",
                        {t("personalRecords"), grid});
}

SafeHtml DrawerScreen::leaderboardTableHtml(const std::vector<records::RunEntry>& rows, BoardTab tab,
                                            std::optional<double> highlightDate) const {
  // Marks a column's cells when the tab sorts by it. The global tab has Floor as its column, so
  // there the floor cells are marked.
  auto sorted = [&](records::BoardSort column) { return lbTab(tab).column == column ? "sorted" : ""; };
  SafeHtml body;
  // At most eight rows, whatever the source returns: the board is asked for 8, but the global list
  // is passed on as it came.
  const std::size_t n = std::min<std::size_t>(rows.size(), 8);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& row = rows[i];
    std::string cls;
    if (isPlayersRow(row, highlightDate)) cls = "me";
    // The first three places add their classes to the player's mark: the player in first place
    // gives "me podium rank-1", someone else in third "podium rank-3", the player in fifth just
    // "me".
    if (i < 3) cls += std::string(cls.empty() ? "" : " ") + "podium rank-" + std::to_string(i + 1);
    body += SafeHtml::fill(
        R"(<tr class="{}"><td class="lb-rank">{}</td><td class="lb-survivor">{}</td>)"
        R"(<td class="{}">{}</td><td class="{}">{}</td><td class="{}">{}</td></tr>)",
        {cls, twoDigits(static_cast<long>(i + 1)), row.name.empty() ? t("defaultPlayerName") : row.name,
         sorted(records::BoardSort::Floor), std::to_string(row.floor), sorted(records::BoardSort::Kills),
         std::to_string(row.kills), sorted(records::BoardSort::EliteKills), std::to_string(row.eliteKills)});
  }
  return SafeHtml::fill(
      R"(<div class="lb-table-wrap"><table class="lb-table"><thead><tr><th>#</th><th>{}</th><th>{}</th>)"
      R"(<th>Kills</th><th>{}</th></tr></thead><tbody>{}</tbody></table></div>)",
      {t("survivor"), t("floor"), t("elites"), body});
}

SafeHtml DrawerScreen::leaderboardStateHtml(std::string_view text, bool loading) const {
  return SafeHtml::fill(R"(<div class="lb-state{}"><span class="lb-state-mark" aria-hidden="true"></span><p>{}</p>)"
                        R"(<span class="lb-state-line" aria-hidden="true"></span></div>)",
                        {loading ? " lb-loading" : "", text});
}

// Rebuilds the whole console in the container: head, tabs, content and records. It attaches no
// listeners, so a call must be followed by bindLbTabs, or the new tabs and close button do
// nothing.
void DrawerScreen::leaderboardShellHtml(Element container, BoardTab shown, const SafeHtml& content) {
  // A container keeps its own view, made on first use, so the menu's console and the game-over one
  // hold separate tabs and requests.
  LeaderboardView& view = views_[container];
  clearBuilt(view.built);
  view.tab = shown;
  dom().setInnerHtml(container, SafeHtml());

  Element head = buildChild(view.built, container, "div", "lb-command-head");
  dom().setInnerHtml(head, SafeHtml::fill(R"(<div class="lb-heading"><strong>{}</strong><span>// {}</span></div>)",
                                          {t("leaderboard"), t("leaderboardSignal")}));
  // Reset first: only the menu's panel gets a close button, and bindLbTabs takes 0 to mean there
  // is none to listen to.
  view.closeBtn = 0;
  if (container == lbPanel) {
    view.closeBtn = buildChild(view.built, head, "button", "lb-close");
    dom().setAttribute(view.closeBtn, "type", "button");
    dom().setAttribute(view.closeBtn, "id", "lb-close");
    dom().setAttribute(view.closeBtn, "aria-label", t("closeLeaderboard"));
    dom().setAttribute(view.closeBtn, "title", t("closeLeaderboard"));
    dom().setInnerHtml(view.closeBtn, closeCross());
  }

  Element tabs = buildChild(view.built, container, "div", "lb-tabs");
  // Emptied before refilling, because bindLbTabs matches the buttons with LB_TABS by position;
  // leftovers would shift the pairs.
  view.tabs.clear();
  for (const auto& tab : LB_TABS) {
    Element btn = buildChild(view.built, tabs, "button", tab.tab == shown ? "lb-tab active" : "lb-tab");
    dom().setAttribute(btn, "type", "button");
    dom().setAttribute(btn, "data-key", tab.key);
    dom().setInnerHtml(btn, SafeHtml::fill("{}<span>{}</span>", {iconHtml(tab.iconId, ""), tabLabel(shell(), tab)}));
    view.tabs.push_back(btn);
  }

  view.content = buildChild(view.built, container, "div", "lb-content");
  dom().setInnerHtml(view.content, content);
  Element recordsEl = buildChild(view.built, container, "div", "lb-records");
  dom().setInnerHtml(recordsEl, leaderboardRecordsHtml());
}

// The highlight date is carried in each tab's listener, so switching tabs keeps marking the same
// run.
void DrawerScreen::bindLbTabs(Element container, std::optional<double> highlightDate) {
  LeaderboardView& view = views_[container];
  for (std::size_t i = 0; i < view.tabs.size(); ++i) {
    const BoardTab tab = LB_TABS[i].tab;
    listenBuilt(view.built, view.tabs[i], "click",
                [this, container, tab, highlightDate](DomEvent&) { renderLeaderboard(container, highlightDate, tab); });
  }
  if (view.closeBtn)
    listenBuilt(view.built, view.closeBtn, "click", [this](DomEvent&) { nav().close(Console::Leaderboard); });
}

// Draws one tab. The board's own tabs are complete on return; the global one starts in its loading
// state and is filled when the answer comes.
void DrawerScreen::renderLeaderboard(Element container, std::optional<double> highlightDate, BoardTab tab) {
  if (!container) return;
  if (tab == BoardTab::Global) {
    renderGlobalLeaderboard(container, highlightDate);
    return;
  }
  const auto rows = shell().board.top(8, lbTab(tab).column);
  const SafeHtml content =
      rows.empty() ? leaderboardStateHtml(t("noRuns"), false) : leaderboardTableHtml(rows, tab, highlightDate);
  leaderboardShellHtml(container, tab, content);
  bindLbTabs(container, highlightDate);
}

void DrawerScreen::renderGlobalLeaderboard(Element container, std::optional<double> highlightDate) {
  leaderboardShellHtml(container, BoardTab::Global, leaderboardStateHtml(t("globalLoading"), true));
  bindLbTabs(container, highlightDate);
  // Only the latest request of this container counts, and only while its global tab is shown.
  const int request = ++views_[container].globalRequest;
  records::GlobalLeaderboard(shell().http, shell().window)
      .top([this, container, highlightDate, request](std::optional<std::vector<records::RunEntry>> rows) {
        // Looked up with find rather than [], so that a late answer cannot create a view for a
        // container that has none.
        auto it = views_.find(container);
        if (it == views_.end()) return;
        LeaderboardView& view = it->second;
        // Opening global, then Kills, then global again raises the count, say from 1 to 2: the
        // first answer is dropped because 1 is not 2. Had the player stayed on Kills, the tab test
        // would drop it instead.
        if (view.globalRequest != request || view.tab != BoardTab::Global) return;
        // No list at all is shown as offline, an empty one as a board without runs. Both change
        // just the content, so the tabs and their listeners stay.
        if (!rows) {
          dom().setInnerHtml(view.content, leaderboardStateHtml(t("globalOffline"), false));
        } else if (rows->empty()) {
          dom().setInnerHtml(view.content, leaderboardStateHtml(t("globalEmpty"), false));
        } else {
          // The table comes with a rebuilt shell, whose tabs are new and unbound; hence the second
          // bindLbTabs.
          leaderboardShellHtml(container, BoardTab::Global,
                               leaderboardTableHtml(*rows, BoardTab::Global, highlightDate));
          bindLbTabs(container, highlightDate);
        }
      });
}

void DrawerScreen::toggleLeaderboard() {
  if (!lbPanel) return;
  if (nav().isOpen(Console::Leaderboard)) {
    nav().close(Console::Leaderboard);
    return;
  }
  // Opens on Floor with no run highlighted by date, so rows are marked by the stored name. It is
  // rendered before open, so the console does not appear with its former content.
  renderLeaderboard(lbPanel, std::nullopt, BoardTab::Floor);
  nav().open(Console::Leaderboard);
  if (scrollMenuToTop) scrollMenuToTop();
}

// ---- archives ---------------------------------------------------------------------------------

ArchiveCategory DrawerScreen::archiveCategory(const records::ArchiveEntry& entry) {
  // The id's prefix decides; an id with neither prefix counts as a contract, so a new kind of
  // entry lands there until it is given a test.
  if (entry.id.starts_with("sector-")) return ArchiveCategory::Sectors;
  if (entry.id.starts_with("boss-")) return ArchiveCategory::Bosses;
  return ArchiveCategory::Contracts;
}

void DrawerScreen::toggleArchives() {
  if (!archivesPanel) return;
  if (nav().isOpen(Console::Archives)) {
    nav().close(Console::Archives);
    return;
  }
  // Rendered while the console is still closed, so renderArchives skips its refocus; the focus
  // list is ready by the time open is called.
  renderArchives(std::nullopt);
  nav().open(Console::Archives);
  if (scrollMenuToTop) scrollMenuToTop();
}

void DrawerScreen::renderArchives(std::optional<ArchiveCategory> filter) {
  Element panel = archivesPanel;
  if (!panel) return;
  const auto entries = shell().archives.entries();

  int unlocked = 0;
  // Counted over all the entries, not the filtered ones, so the progress reads the same under each
  // filter.
  for (const auto& e : entries) unlocked += e.unlocked ? 1 : 0;
  const int total = static_cast<int>(entries.size());
  // 1 unlocked of 3 gives 33.3, shown as a width of 33%. With no entries the division would be 0
  // by 0, hence the fixed 0.
  const double progress = total > 0 ? core::js::round(static_cast<double>(unlocked) / total * 100) : 0;

  clearBuilt(archivesBuilt_);
  dom().setInnerHtml(panel, SafeHtml());

  Element head = buildChild(archivesBuilt_, panel, "header", "archive-command-head");
  dom().setInnerHtml(head, SafeHtml::fill(R"(<div class="archive-heading"><strong>{}</strong><span>// {}</span></div>)",
                                          {archiveText("title"), archiveText("signal")}));
  Element closeBtn = buildChild(archivesBuilt_, head, "button", "archive-close lb-close");
  dom().setAttribute(closeBtn, "type", "button");
  dom().setAttribute(closeBtn, "aria-label", archiveText("close"));
  dom().setAttribute(closeBtn, "title", archiveText("close"));
  dom().setInnerHtml(closeBtn, closeCross());
  listenBuilt(archivesBuilt_, closeBtn, "click", [this](DomEvent&) { nav().close(Console::Archives); });

  Element progressEl = buildChild(archivesBuilt_, panel, "div", "archive-progress");
  dom().setInnerHtml(
      progressEl, SafeHtml::fill(R"(<div class="archive-progress-copy"><span>{}</span><strong>{} / {}</strong></div>)"
                                 R"(<div class="archive-progress-track" aria-hidden="true">)"
                                 R"(<span style="width:{}%"></span></div>)",
                                 {archiveText("progress"), twoDigits(unlocked), twoDigits(total),
                                  core::js::numberToString(progress)}));

  Element tabs = buildChild(archivesBuilt_, panel, "nav", "archive-tabs");
  dom().setAttribute(tabs, "aria-label", archiveText("filters"));
  std::vector<Element> focus{closeBtn};
  for (const ArchiveFilter& f : ARCHIVE_FILTERS) {
    const bool on = f.category == filter;
    Element tab = buildChild(archivesBuilt_, tabs, "button", on ? "archive-tab active" : "archive-tab");
    dom().setAttribute(tab, "type", "button");
    dom().setAttribute(tab, "data-filter", f.key);
    dom().setAttribute(tab, "aria-pressed", on ? "true" : "false");
    dom().setTextContent(tab, archiveText(f.key));
    const std::optional<ArchiveCategory> next = f.category;
    listenBuilt(archivesBuilt_, tab, "click", [this, next](DomEvent&) { renderArchives(next); });
    focus.push_back(tab);
  }

  SafeHtml rows;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    const ArchiveFilter& category = archiveFilter(archiveCategory(entry));
    // The index still counts a skipped entry, so an entry keeps its number under a filter: the
    // fifth one stays 5 even when it is the first listed.
    if (filter && category.category != filter) continue;
    const SafeHtml icon = iconHtml(category.iconId, "", "game-picto--inline");
    const std::string number = twoDigits(static_cast<long>(i + 1));
    if (entry.unlocked) {
      rows += SafeHtml::fill(
          R"(<article class="archive-entry unlocked"><div class="archive-entry-index">{}</div>)"
          R"(<div class="archive-entry-copy"><div class="archive-entry-meta">{}<span>{}</span><em>{}</em></div>)"
          R"(<b>{}</b><p>{}</p></div></article>)",
          {number, icon, archiveText(category.key), archiveText("decrypted"), entry.title, entry.text});
    } else {
      // A locked entry gives away only its number and category: its title and text are replaced by
      // fixed words.
      rows += SafeHtml::fill(
          R"(<article class="archive-entry locked"><div class="archive-entry-index">{}</div>)"
          R"(<div class="archive-entry-copy"><div class="archive-entry-meta">{}<span>{}</span><em>{}</em></div>)"
          R"(<b>{} {}</b><p>{}</p></div></article>)",
          {number, icon, archiveText(category.key), archiveText("encrypted"),
           iconHtml("ui.lock", "", "game-picto--inline"), archiveText("locked"), archiveText("lockedHint")});
    }
  }
  Element list = buildChild(archivesBuilt_, panel, "div", "archive-list");
  dom().setInnerHtml(list, rows);

  archivesFocus_ = std::move(focus);
  // A filter's click has just replaced the buttons the focus was on, so an open console has to
  // take up the new list.
  if (nav().isOpen(Console::Archives)) nav().refocus();
}

// The filter keys double as text keys: bosses reads archive.bosses.
std::string DrawerScreen::archiveText(std::string_view key) const { return i18n::t("archive." + std::string(key)); }

}  // namespace ui
