/*
 * Checks the two drawers of the menu, the leaderboard and the archives, and how they share the
 * menu with the consoles. Boards and unlocked entries are written to the fake storage before
 * build(), and answers for the global tab are released by hand from a queue, so a test decides
 * when and in which order they arrive. Tabs and buttons are elements of the page, but the content
 * of a drawer is set as an HTML string, which the helpers parse again before they count rows or
 * read cells.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "core/Json.hpp"

namespace {

using menutest::MenuFixture;
using menutest::Parsed;
using platform::Element;

// One run as a JSON object, used for both the stored board and the server's answers. The name goes
// through stringify so that quotes or tags in it still give valid JSON, and the date through
// numberToString, which writes 100 without the decimals std::to_string would add to a double.
std::string entry(const std::string& name, int floor, int kills, int elites, double date) {
  return R"({"name":)" + core::js::stringify(core::js::Json(name)) + R"(,"floor":)" + std::to_string(floor) +
         R"(,"kills":)" + std::to_string(kills) + R"(,"eliteKills":)" + std::to_string(elites) +
         R"(,"bossKills":0,"time":60,"dev":false,"date":)" + core::js::numberToString(date) + "}";
}

class DrawerScreenTest : public MenuFixture {
 public:
  Element panel() { return byId("lb-panel"); }
  std::vector<Element> tabs() { return dom().querySelectorAll(panel(), ".lb-tab"); }
  // Finds the tab by its data-key in the page as it is now, so it can be called again after a
  // redraw. It returns 0, no element, for an unknown key.
  Element tab(const std::string& key) {
    for (Element t : tabs())
      if (attr(t, "data-key") == key) return t;
    return 0;
  }
  std::string contentHtml() {
    auto found = dom().querySelectorAll(panel(), ".lb-content");
    return found.empty() ? "" : dom().el(found[0]).html;
  }
  // The table's rows as [classes, cells...].
  std::vector<std::vector<std::string>> rows() {
    Parsed table(contentHtml());
    std::vector<std::vector<std::string>> out;
    for (Element tr : table.find("tr")) {
      // Header rows are left out, so index 0 of the result is the first run.
      if (table.dom.el(table.dom.el(tr).parent).tag == "thead") continue;
      std::vector<std::string> row;
      std::string cls;
      // Classes are joined with single spaces in the order the element holds them, which is why
      // the tests can compare "me podium rank-2" as one string.
      for (const auto& c : table.dom.el(tr).classes) cls += (cls.empty() ? "" : " ") + c;
      row.push_back(cls);
      for (Element td : table.dom.el(tr).children) row.push_back(table.text(td));
      out.push_back(row);
    }
    return out;
  }
  // A successful answer with status 200, the list wrapped in the object the client reads.
  platform::HttpResponse scores(const std::string& list) { return {true, 200, R"({"scores":)" + list + "}", false}; }
};

TEST_F(DrawerScreenTest, EmptyBoardShowsNoRunsOnEveryLocalTabAndZeroRecords) {
  build();
  showMenu();
  listenSections();
  dom().click(byId("lb-toggle"));
  EXPECT_FALSE(dom().hasClass(panel(), "hidden"));
  EXPECT_TRUE(hasClass("menu-screen", "leaderboard-open"));
  EXPECT_EQ(sections, std::vector<std::string>{"archive"});
  ASSERT_EQ(tabs().size(), 4u);
  EXPECT_TRUE(dom().hasClass(tab("floor"), "active"));
  // The fourth tab, the global one, is left out because it shows the server's answer and not the
  // stored board.
  for (const char* key : {"floor", "kills", "eliteKills"}) {
    dom().click(tab(key));
    Parsed content(contentHtml());
    EXPECT_EQ(content.text(content.dom.body()), "Aucune run enregistrée — à vous d'ouvrir le bal.") << key;
    EXPECT_TRUE(dom().hasClass(tab(key), "active"));
  }
  auto recordsEl = dom().querySelectorAll(panel(), ".lb-records");
  ASSERT_EQ(recordsEl.size(), 1u);
  Parsed recs(dom().el(recordsEl[0]).html);
  auto values = recs.find("strong");
  ASSERT_EQ(values.size(), 3u);
  for (Element v : values) EXPECT_EQ(recs.text(v), "0");
}

TEST_F(DrawerScreenTest, RowsAreRankedWithPodiumAndThePlayersRowsMarked) {
  std::string board = "[";
  const char* names[] = {"ann", "  ZOÉ ", "<script>x</script>", "dan", "eve", "fay", "gus", "hal", "ivy"};
  // Floors fall from 20 to 12 while kills rise from 0 to 24, so sorting by floor and sorting by
  // kills give opposite orders and cannot be mistaken for each other.
  for (int i = 0; i < 9; ++i) board += (i ? "," : "") + entry(names[i], 20 - i, i * 3, i, 100 + i);
  board += "]";
  fp().storage.items["zelmor_leaderboard_v1"] = board;
  // Differs from the board's "  ZOÉ " in case and in the spaces around it. The row is still
  // marked, so names are compared without either, while the cell keeps the name as stored.
  fp().storage.items["zelmor_player_name"] = "zoé";
  build();
  showMenu();
  dom().click(byId("lb-toggle"));
  auto r = rows();
  // Nine runs are stored and eight shown; "ivy", on the lowest floor, drops out.
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"podium rank-1", "01", "ann", "20", "0", "0"}));
  EXPECT_EQ(r[1], (std::vector<std::string>{"me podium rank-2", "02", "  ZOÉ ", "19", "3", "1"}));
  EXPECT_EQ(r[2][0], "podium rank-3");
  EXPECT_EQ(r[2][2], "<script>x</script>");
  EXPECT_EQ(r[7][1], "08");
  EXPECT_EQ(r[7][0], "");
  Parsed table(contentHtml());
  EXPECT_EQ(table.count("script"), 0);
  EXPECT_EQ(table.find(".sorted").size(), 8u);

  // A highlight date picks that run only, whatever the names.
  ui->drawers.renderLeaderboard(panel(), 103.0, ui::BoardTab::Kills);
  r = rows();
  int marked = 0;
  for (const auto& row : r) marked += row[0].find("me") != std::string::npos;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(r[0][2], "ivy");  // most kills first
}

TEST_F(DrawerScreenTest, NoStoredOrBlankNameMarksNoRow) {
  for (const char* stored : {"", "   "}) {
    // Starts each case from a new page and storage, so the name stored by one case cannot reach
    // another.
    fresh();
    // The names on the board are blank too. Compared with the spaces cut off, they would equal the
    // blank player name and mark rows that belong to nobody.
    fp().storage.items["zelmor_leaderboard_v1"] = "[" + entry("", 3, 1, 0, 1) + "," + entry("   ", 2, 0, 0, 2) + "]";
    if (*stored) fp().storage.items["zelmor_player_name"] = stored;
    build();
    ui->drawers.renderLeaderboard(panel());
    for (const auto& row : rows()) EXPECT_EQ(row[0].find("me"), std::string::npos) << stored;
    EXPECT_EQ(rows()[0][2], "Survivant");  // a row without a name
  }
}

TEST_F(DrawerScreenTest, GlobalTabStatesAndOnlyTheLatestAnswerApplies) {
  build();
  showMenu();
  dom().click(byId("lb-toggle"));

  dom().click(tab("global"));
  // The request is still unanswered at this point, so the tab has to show its loading state.
  EXPECT_NE(contentHtml().find("lb-loading"), std::string::npos);
  ASSERT_EQ(fp().http.waiting.size(), 1u);
  EXPECT_EQ(fp().http.sent.back().url, "/api/scores?sort=floor&limit=8");
  fp().http.answer({false, 0, "", true});
  Parsed offline(contentHtml());
  EXPECT_EQ(offline.text(offline.dom.body()), "🌍 Classement mondial indisponible");

  // A click on the tab that is already active sends a new request, which lets the player try again
  // after a failure.
  dom().click(tab("global"));
  fp().http.answer(scores("[]"));
  Parsed empty(contentHtml());
  EXPECT_EQ(empty.text(empty.dom.body()), "🌍 Aucune run mondiale — soyez la première !");

  // Two overlapping requests answered in reverse order: only the newer one shows.
  dom().click(tab("global"));
  dom().click(tab("global"));
  ASSERT_EQ(fp().http.waiting.size(), 2u);
  // Taking the older request out of the queue leaves the newer one at its head to be answered
  // first. The older one's callback is kept and run afterwards, when it must no longer replace the
  // rows.
  auto first = std::move(fp().http.waiting.front());
  fp().http.waiting.pop_front();
  fp().http.answer(scores("[" + entry("<i>new</i>", 9, 1, 0, 1) + "]"));
  first.done(scores("[" + entry("old", 4, 1, 0, 1) + "]"));
  auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][2], "<i>new</i>");
  // The name is shown with its tags as characters, so the parsed content holds no i element.
  EXPECT_EQ(Parsed(contentHtml()).count("i"), 0);

  // An answer that arrives after the player left the tab changes nothing.
  dom().click(tab("global"));
  dom().click(tab("kills"));
  // The request was sent for the global tab, but the kills tab is open by the time the answer
  // comes.
  fp().http.answer(scores("[" + entry("late", 4, 1, 0, 1) + "]"));
  EXPECT_TRUE(dom().hasClass(tab("kills"), "active"));
  EXPECT_EQ(contentHtml().find("late"), std::string::npos);
}

TEST_F(DrawerScreenTest, CloseButtonAndToggleCloseTheSameWay) {
  build();
  showMenu();
  listenSections();
  dom().click(byId("lb-toggle"));
  auto close = dom().querySelectorAll(panel(), ".lb-close");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(attr(close[0], "aria-label"), "Fermer le classement");
  dom().click(close[0]);
  EXPECT_TRUE(dom().hasClass(panel(), "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "leaderboard-open"));
  dom().click(byId("lb-toggle"));
  dom().click(byId("lb-toggle"));
  EXPECT_TRUE(dom().hasClass(panel(), "hidden"));
  // The close button and the second press of the toggle send the same "main", so a listener cannot
  // tell them apart.
  EXPECT_EQ(sections, (std::vector<std::string>{"archive", "main", "archive", "main"}));
}

TEST_F(DrawerScreenTest, GameOverConsoleHasNoCloseButton) {
  build();
  Element box = byId("death-leaderboard");
  // The same drawing function fills any container. The close button belongs to the menu's drawer,
  // which can be shut, and is left out on the game-over screen.
  ui->drawers.renderLeaderboard(box);
  EXPECT_TRUE(dom().querySelectorAll(box, ".lb-close").empty());
  EXPECT_EQ(dom().querySelectorAll(box, ".lb-tab").size(), 4u);
}

// ---- archives ----

class ArchivesTest : public MenuFixture {
 public:
  Element panel() { return byId("archives-panel"); }
  // The numbers of the listed entries in page order, or an empty result while no list has been
  // drawn.
  std::vector<std::string> numbers() {
    std::vector<std::string> out;
    auto lists = dom().querySelectorAll(panel(), ".archive-list");
    if (lists.empty()) return out;
    Parsed list(dom().el(lists[0]).html);
    for (Element e : list.find(".archive-entry-index")) out.push_back(list.text(e));
    return out;
  }
  // Needs the archives to have been drawn: at(0) throws when there is no progress block.
  std::string progressHtml() { return dom().el(dom().querySelectorAll(panel(), ".archive-progress").at(0)).html; }
  Element filterTab(const std::string& f) {
    for (Element t : dom().querySelectorAll(panel(), ".archive-tab"))
      if (attr(t, "data-filter") == f) return t;
    return 0;
  }
};

TEST_F(ArchivesTest, CountersAndFilters) {
  const struct {
    const char* stored;
    const char* counter;
    const char* width;
  } cases[] = {
      {"[]", "00 / 16", "width:0%"},
      {R"(["sector-recovery-basement"])", "01 / 16", "width:6%"},
      {R"(["sector-recovery-basement","boss-eye"])", "02 / 16", "width:13%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    fresh();
    fp().storage.items["zelmor_tower_archives_v1"] = c.stored;
    build();
    showMenu();
    dom().click(byId("archives-btn"));
    Parsed progress(progressHtml());
    EXPECT_EQ(progress.text(progress.find("strong").at(0)), c.counter);
    EXPECT_NE(progressHtml().find(c.width), std::string::npos);
    EXPECT_EQ(numbers().size(), 16u);
  }
  // One unlocked row shows its text; a locked one the hint.
  auto lists = dom().querySelectorAll(panel(), ".archive-list");
  Parsed list(dom().el(lists[0]).html);
  // The page is still the one of the last case, with two entries stored as unlocked, which leaves
  // 14 of the 16 locked.
  EXPECT_EQ(list.find(".unlocked").size(), 2u);
  EXPECT_EQ(list.find(".locked").size(), 14u);

  dom().click(filterTab("bosses"));
  // A filter hides entries without numbering them again: the bosses keep 06 to 12, their places in
  // the full list.
  EXPECT_EQ(numbers(), (std::vector<std::string>{"06", "07", "08", "09", "10", "11", "12"}));
  EXPECT_EQ(attr(filterTab("bosses"), "aria-pressed"), "true");
  Parsed progress(progressHtml());
  // The counter covers all the entries whatever filter is chosen, so it does not turn into a count
  // out of seven.
  EXPECT_EQ(progress.text(progress.find("strong").at(0)), "02 / 16");
  // Choosing a filter leaves the ring on the close button of the panel as it stands now, so the
  // focus list has to hold handles that are still on the page.
  EXPECT_EQ(ui->focus().items.at(ui->focus().index), dom().querySelectorAll(panel(), ".archive-close").at(0));
  dom().click(filterTab("contracts"));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"13", "14", "15", "16"}));

  // Closing and reopening starts at "all" again.
  dom().click(byId("archives-btn"));
  dom().click(byId("archives-btn"));
  EXPECT_EQ(numbers().size(), 16u);
  EXPECT_TRUE(dom().hasClass(filterTab("all"), "active"));
}

TEST_F(ArchivesTest, EnglishTabs) {
  setLanguage("en");
  build();
  showMenu();
  dom().click(byId("archives-btn"));
  std::vector<std::string> labels;
  for (Element t : dom().querySelectorAll(panel(), ".archive-tab")) labels.push_back(dom().el(t).text);
  EXPECT_EQ(labels, (std::vector<std::string>{"ALL", "SECTORS", "BOSSES", "CONTRACTS"}));
}

TEST_F(ArchivesTest, DrawersAndConsolesExcludeEachOther) {
  build();
  showMenu();
  // Registered once the menu is up; the list is cleared again further down, so that only the
  // change from console to drawer is counted there.
  listenSections();
  dom().click(byId("lb-toggle"));
  dom().click(byId("archives-btn"));
  EXPECT_TRUE(dom().hasClass(byId("lb-panel"), "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "leaderboard-open"));
  EXPECT_TRUE(hasClass("menu-screen", "archives-open"));
  dom().click(byId("lb-toggle"));
  EXPECT_TRUE(dom().hasClass(panel(), "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "archives-open"));

  // A console over the menu closes the drawers; a drawer then closes the console, without "main".
  dom().click(byId("help-btn"));
  EXPECT_TRUE(dom().hasClass(byId("lb-panel"), "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "leaderboard-open"));
  sections.clear();
  dom().click(byId("archives-btn"));
  EXPECT_TRUE(hasClass("help-screen", "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "help-open"));
  EXPECT_FALSE(dom().hasClass(panel(), "hidden"));
  // Opening the drawer closes the help console silently. A "main" in between would tell listeners
  // that the player had gone back to the menu.
  EXPECT_EQ(sections, std::vector<std::string>{"archive"});

  // The menu display closes everything.
  dom().click(byId("options-btn"));
  // Showing the menu again is enough to reset it: the panels and consoles are hidden and the menu
  // screen loses the class that goes with each.
  showMenu();
  for (const char* id : {"lb-panel", "archives-panel", "help-screen", "options-screen"})
    EXPECT_TRUE(hasClass(id, "hidden")) << id;
  for (const char* cls : {"leaderboard-open", "archives-open", "help-open", "options-open"})
    EXPECT_FALSE(hasClass("menu-screen", cls)) << cls;
}

}  // namespace
