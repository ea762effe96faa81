/*
 * Checks the short messages laid over the game: the toast line and the larger banner shared by
 * boss arrivals, synergies and the ascension gate. Each call to the interface writes the text and
 * picture, adds a class that makes the element visible and starts a timer that removes it. A new
 * message of the same kind replaces the old text and its timer; toast and banner run apart from
 * each other. The tests move the fake timers forward by exact steps and look just before and at
 * the end of each duration.
 */
#include <functional>

#include <gtest/gtest.h>

#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/TextCase.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class ToastTest : public ::testing::Test {
 protected:
  fakes::FakeDom& dom() { return platform.dom; }
  fakes::FakeElement& el(Element e) { return platform.dom.el(e); }
  bool visible() { return dom().hasClass(ui.toasts.toast, "visible"); }
  std::string toastText() { return dom().allText(ui.toasts.toast); }
  bool bannerActive() { return dom().hasClass(ui.toasts.synergyUnlock, "active"); }
  bool bannerAscension() { return dom().hasClass(ui.toasts.synergyUnlock, "ascension"); }

  // Members are built in the order of declaration, and this order matters: the platform first,
  // then the page's markup loaded into its DOM, then the records, and last the interface, which
  // looks up its elements in that page.
  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
};

TEST(LeadingSymbolStrip, RemovesEverythingUpToTheFirstLetterOrDigit) {
  // Accented and Greek letters end the strip just as plain ones do, so it cannot work on ASCII
  // alone. Spaces and punctuation before the first letter go too: "  — ¡Hola" becomes "Hola". A
  // text of symbols alone becomes empty, and bytes that are not valid UTF-8 are dropped like
  // symbols.
  const std::pair<const char*, const char*> cases[] = {
      {"⚠️ Élite en approche", "Élite en approche"},
      {"🤝 2 ÉLITE(S) RALLIÉ(S) !", "2 ÉLITE(S) RALLIÉ(S) !"},
      {"⏱️ MEILLEUR TEMPS", "MEILLEUR TEMPS"},
      {"👨‍👩‍👧 famille", "famille"},  // joiners and emoji go together
      {"  — ¡Hola", "Hola"},
      {"①er", "①er"},  // a number character stops the strip
      {"→ Ωmega", "Ωmega"},
      {"★☆✦", ""},
      {"", ""},
      {"plain", "plain"},
      {"\xff\xfe bad", "bad"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ui::stripLeadingSymbols(in), out) << in;
}

TEST_F(ToastTest, AToastWithAPictureDropsItsLeadingSymbol) {
  ui.showToast("⚠️ Élite en approche", 2200, "alert.elite");
  EXPECT_TRUE(visible());
  EXPECT_EQ(toastText(), "Élite en approche");
  // The picture stands in for the symbol, so exactly one is drawn beside the shortened text.
  EXPECT_EQ(dom().querySelectorAll(ui.toasts.toast, ".game-picto--toast").size(), 1u);

  ui.showToast("⚡ Spawn : Rôdeur", 1200);  // without a picture the symbol stays
  EXPECT_EQ(toastText(), "⚡ Spawn : Rôdeur");
  EXPECT_TRUE(dom().descendants(ui.toasts.toast).empty());

  // With a picture, a message made of symbols alone leaves no text, and the toast still has to
  // accept it.
  ui.showToast("✦✦", 2200, "alert.synergy");
  EXPECT_EQ(toastText(), "");
  // The strip depends on an id being given, not on a picture being found: "⚠ x" becomes "x"
  // although nothing is drawn.
  ui.showToast("⚠ x", 2200, "no.such.picture");  // an unknown id gives no picture
  EXPECT_TRUE(dom().querySelectorAll(ui.toasts.toast, ".game-picto").empty());
  EXPECT_EQ(toastText(), "x");
}

TEST_F(ToastTest, ANewToastReplacesTheCurrentOneAndItsTimer) {
  ui.showToast("premier", 3000);
  // The first toast would end at 3000 ms and the second ends at 1000 + 2200 = 3200. The steps
  // below stop at 3100, past the first end, and then at 3200.
  platform.timers.advance(1000);
  ui.showToast("second");
  EXPECT_EQ(toastText(), "second");
  EXPECT_TRUE(visible());
  platform.timers.advance(2100);  // the first toast's end passes
  EXPECT_TRUE(visible());
  platform.timers.advance(100);  // 2200 ms after the second call
  EXPECT_FALSE(visible());
  // No timer of the replaced toast is left waiting to hide a later one.
  EXPECT_EQ(platform.timers.pendingTimers(), 0u);
}

TEST_F(ToastTest, HostileToastTextIsText) {
  ui.showToast("<img src=x onerror=alert(1)>", 2200, "alert.elite");
  ui.showToast("<img src=x onerror=alert(1)>");
  EXPECT_EQ(toastText(), "<img src=x onerror=alert(1)>");
  // Without a picture the toast holds text and nothing else, so any element under it would mean
  // that the message had been read as markup.
  EXPECT_TRUE(dom().descendants(ui.toasts.toast).empty());
}

TEST_F(ToastTest, BannersReplaceEachOtherAndTheirTimers) {
  ui::BossArrivalInfo boss;
  boss.name = "LE COLOSSE";
  boss.sector = "Sous-sol de récupération";
  ui.showBossArrival(boss);
  EXPECT_TRUE(bannerActive());
  EXPECT_EQ(el(ui.toasts.synergyUnlockKicker).text, "INTRUSION BOSS");
  EXPECT_EQ(el(ui.toasts.synergyUnlockName).text, "LE COLOSSE");
  EXPECT_EQ(el(ui.toasts.synergyUnlockDesc).text, "Sous-sol de récupération · La montée est bloquée.");
  EXPECT_NE(el(ui.toasts.synergyUnlockIcon).html.find("game-picto--announcement"), std::string::npos);

  platform.timers.advance(1000);
  ui.showSynergyUnlock("⚡", "", "Synergie Tech", "+1 chaîne");
  // One read of the layout for each of the two banners. Reading it between removing and adding a
  // class makes the browser apply the removal, without which a CSS animation does not start again.
  EXPECT_EQ(el(ui.toasts.synergyUnlock).layoutReads, 2);  // the animation restarts
  EXPECT_EQ(el(ui.toasts.synergyUnlockKicker).text, "SYNERGIE ACQUISE");
  // no picture id: the synergy picture
  EXPECT_NE(el(ui.toasts.synergyUnlockIcon).html.find("--picto"), std::string::npos);
  // The boss banner lasts 2600 ms from 0 and the time is now 2700. The synergy banner began at
  // 1000 and ends at 3450, so it must still be there.
  platform.timers.advance(1700);  // the boss banner's timer would have ended here
  EXPECT_TRUE(bannerActive());
  platform.timers.advance(750);  // 2450 ms after the synergy call
  EXPECT_FALSE(bannerActive());
}

TEST_F(ToastTest, TheGateBannerAndItsLook) {
  ui.showAscensionGate(20);
  EXPECT_TRUE(bannerActive());
  EXPECT_TRUE(bannerAscension());
  EXPECT_EQ(el(ui.toasts.synergyUnlockKicker).text, "SORTIE OUVERTE");
  EXPECT_EQ(el(ui.toasts.synergyUnlockName).text, "PORTE D'ASCENSION");
  EXPECT_EQ(el(ui.toasts.synergyUnlockDesc).text, "Stabilisez la porte avant son effondrement : 20s");
  // The boss has no sector, so its description is the fixed sentence alone, without the " · " that
  // joins the two.
  ui::BossArrivalInfo boss;
  boss.name = "<b>X</b>";
  boss.iconId = std::nullopt;  // a null picture id shows the symbol
  ui.showBossArrival(boss);
  EXPECT_FALSE(bannerAscension());  // removed by the new call, not by a timer
  EXPECT_EQ(el(ui.toasts.synergyUnlockDesc).text, "La montée est bloquée.");
  EXPECT_EQ(el(ui.toasts.synergyUnlockName).text, "<b>X</b>");
  EXPECT_EQ(el(ui.toasts.synergyUnlockIcon).html, "☠");
  // A boss banner lasts 2600 ms and the gate's 3200, as the step further down shows.
  platform.timers.advance(2600);
  EXPECT_FALSE(bannerActive());
  ui.showAscensionGate(20);
  platform.timers.advance(3200);
  EXPECT_FALSE(bannerActive());
  // The gate's look goes together with its banner, so the next banner does not inherit it.
  EXPECT_FALSE(bannerAscension());
}

// Raised in the very step that opens the game over or the floor clear (the gate's collapse, the
// rare cache), the toast and the banner stay over the screen for their own time, then go.
TEST_F(ToastTest, AToastAndABannerRaisedAsAnEndScreenOpensRunTheirOwnTimeOverIt) {
  struct Case {
    const char* screen;
    std::function<void(UIManager&)> open;
  };
  const Case cases[] = {
      {"game over", [](UIManager& u) { u.showGameOver({}); }},
      {"floor clear", [](UIManager& u) { u.showFloorClear(2); }},
      {"boss floor clear with a record", [](UIManager& u) { u.showFloorClear(3, true, true); }},
  };
  // The same interface serves all three cases. Each one runs its timers to the end, so the next
  // starts with neither toast nor banner. Time from the first call: 100 at the opening, 2799 with
  // the toast still there, 2800 without it, 3199 with the banner, 3200 without.
  for (const Case& c : cases) {
    ui.showToast("☠️ PORTE PERDUE — ÉLIMINATION", 2800, "ui.ascension");
    ui.showAscensionGate(20);
    platform.timers.advance(100);
    c.open(ui);
    EXPECT_TRUE(visible()) << c.screen;
    EXPECT_EQ(toastText(), "PORTE PERDUE — ÉLIMINATION") << c.screen;
    EXPECT_TRUE(bannerActive() && bannerAscension()) << c.screen;
    platform.timers.advance(2699);
    EXPECT_TRUE(visible()) << c.screen;
    platform.timers.advance(1);
    EXPECT_FALSE(visible()) << c.screen;
    EXPECT_TRUE(bannerActive()) << c.screen;
    platform.timers.advance(399);
    EXPECT_TRUE(bannerActive()) << c.screen;
    platform.timers.advance(1);
    EXPECT_FALSE(bannerActive()) << c.screen;
    EXPECT_FALSE(bannerAscension()) << c.screen;
  }
}

}  // namespace
