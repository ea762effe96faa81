/*
 * Checks the page and the interface object as a whole: the ids and classes of index.html, its head
 * and manifest, the binding of elements, labels in two languages, the events of fixed buttons and
 * the escaping of text put into markup. The fixture loads the real page into a fake DOM; a test
 * that needs the interface then builds a UIManager on it, which finds its elements and attaches
 * its listeners. Language passes go from the stored settings to the labels. Settings and clock
 * belong to the fake platform, so a test can read back what a click has stored.
 */
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/GameState.hpp"
#include "core/Json.hpp"
#include "i18n/Dict.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "support/ScreenProbe.hpp"
#include "ui/Icons.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class UIShellTest : public ::testing::Test {
 public:
  // Loads the page but builds no interface, so a test can look at the bare markup. The interface
  // has to be built after this, since it binds elements that must already exist.
  UIShellTest() { page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html")); }

  fakes::FakeDom& dom() { return platform.dom; }
  fakes::FakeElement& el(Element e) { return platform.dom.el(e); }
  std::string text(Element e) { return platform.dom.el(e).text; }
  std::string attr(Element e, const std::string& name) { return platform.dom.getAttribute(e, name).value_or("<none>"); }

  fakes::FakePlatform platform;
  std::vector<Element> page;  // every element of index.html, in document order
};

TEST_F(UIShellTest, EveryBoundElementExistsInThePage) {
  // Every id of the markup, whatever the nesting, as the fake registers them.
  fakes::FakeDom flat;
  // A second reading of the same file, for its ids alone. An id found here but not in the loaded
  // page points to the nesting, an id found in neither to the markup itself.
  flat.addIdsFromHtml(uitest::readSourceFile("index.html"));

  fakes::PageRecords records{platform::current()};

  UIManager ui{platform::current(), records};
  // Shared by all the groups, so an element claimed by two of them is found as well as one bound
  // twice within a group.
  std::set<std::string> ids;
  // The lambda is generic because each group is a type of its own with its own list of bindings.
  // b.member is a pointer to a member, applied to the group to read the handle that was bound.
  ui.forEachGroup([&](auto& group) {
    using Group = std::remove_cvref_t<decltype(group)>;
    for (const auto& b : Group::idBindings()) {
      Element bound = group.*b.member;
      // A handle of 0 means that the element was not found. The line after also makes sure that
      // the handle belongs to this id and not to a neighbour.
      EXPECT_NE(bound, 0) << b.id;
      EXPECT_EQ(bound, dom().getElementById(b.id)) << b.id;
      EXPECT_NE(flat.getElementById(b.id), 0) << b.id;
      EXPECT_TRUE(ids.insert(std::string(b.id)).second) << b.id << " is bound twice";
    }
    // Groups without selector bindings have no selectorBindings() to call, so the branch has to be
    // dropped at compile time; a plain if would not compile for them.
    if constexpr (ui::HasSelectorBindings<Group>) {
      for (const auto& b : Group::selectorBindings()) {
        EXPECT_NE(group.*b.member, 0) << b.selector;
        // The parent is a bound member too. If it were 0, the selector would have no group's
        // element to search from.
        EXPECT_NE(group.*b.parent, 0) << b.selector;
      }
    }
  });
}

TEST_F(UIShellTest, PageIdsAreUniqueAndScreensStartAsTheMenuAlone) {
  std::map<std::string, int> seen;
  for (Element e : page)
    if (!el(e).id.empty()) ++seen[el(e).id];
  for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;

  // Classes are compared as whole sets, so a class added to one of these elements in the markup
  // has to be added here.
  struct Top {
    const char* id;
    std::set<std::string> classes;
  };
  const Top tops[] = {
      {"game", {}},
      {"hud", {"hidden"}},
      {"pause-btn", {"hidden"}},
      {"buffs", {}},
      {"live-rank", {"hidden"}},
      {"dash-btn", {"hidden"}},
      {"power-a-btn", {"power-btn", "hidden"}},
      {"power-e-btn", {"power-btn", "hidden"}},
      {"toast", {}},
      {"synergy-unlock", {}},
      {"menu-screen", {"overlay"}},
      {"help-screen", {"overlay", "utility-screen", "hidden"}},
      {"options-screen", {"overlay", "utility-screen", "hidden"}},
      {"power-select-screen", {"overlay", "power-mode", "hidden"}},
      {"levelup-screen", {"overlay", "hidden"}},
      {"floorclear-screen", {"overlay", "hidden"}},
      {"pause-screen", {"overlay", "hidden"}},
      {"gameover-screen", {"overlay", "hidden"}},
      {"god-panel", {"hidden"}},
  };
  // The top-level elements, in document order, directly under the body.
  std::vector<std::string> order;
  // Elements without an id are passed over, which leaves out the script that ends the body; that
  // one is checked separately below. The order counts, since siblings drawn at the same level
  // cover those before them.
  for (Element c : el(dom().body()).children)
    if (!el(c).id.empty()) order.push_back(el(c).id);
  std::vector<std::string> expected;
  for (const auto& top : tops) expected.push_back(top.id);
  EXPECT_EQ(order, expected);
  for (const auto& top : tops) EXPECT_EQ(el(dom().getElementById(top.id)).classes, top.classes) << top.id;

  // Inside the screens, these also start hidden.
  for (const char* id : {"contract-label", "boss-bar-wrap", "combo-label", "god-toggle-btn", "lb-panel",
                         "archives-panel", "floorclear-record"})
    EXPECT_TRUE(dom().hasClass(dom().getElementById(id), "hidden")) << id;
  EXPECT_TRUE(dom().hasClass(dom().getElementById("lb-panel"), "menu-drawer"));
  EXPECT_TRUE(dom().hasClass(dom().getElementById("floorclear-record"), "record-banner"));

  // The canvas opens the body and the module entry closes it.
  const auto& body = el(dom().body()).children;
  EXPECT_EQ(el(body.front()).id, "game");
  EXPECT_EQ(el(body.back()).tag, "script");
  EXPECT_EQ(attr(body.back(), "src"), "src/main.js");
  EXPECT_EQ(attr(body.back(), "type"), "module");
}

TEST_F(UIShellTest, PageHeadAndManifest) {
  EXPECT_EQ(attr(dom().documentElement(), "lang"), "fr");
  // Keyed by name and by rel, so if two tags shared a key the later one would be kept.
  std::map<std::string, std::string> metas, links;
  std::string title;
  for (Element e : dom().querySelectorAll(0, "meta")) {
    if (auto name = dom().getAttribute(e, "name")) metas[*name] = attr(e, "content");
    // The charset tag has no name attribute, so it needs its own entry in the map.
    if (auto cs = dom().getAttribute(e, "charset")) metas["charset"] = *cs;
  }
  for (Element e : dom().querySelectorAll(0, "link")) links[attr(e, "rel")] = attr(e, "href");
  for (Element e : dom().querySelectorAll(0, "title")) title = text(e);
  EXPECT_EQ(metas["charset"], "UTF-8");
  EXPECT_EQ(metas["viewport"],
            "width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no, viewport-fit=cover");
  EXPECT_EQ(metas["apple-mobile-web-app-capable"], "yes");
  EXPECT_EQ(metas["apple-mobile-web-app-status-bar-style"], "black-translucent");
  EXPECT_EQ(metas["theme-color"], "#0d0d10");
  EXPECT_EQ(links["manifest"], "manifest.json");
  EXPECT_EQ(links["apple-touch-icon"], "icon-180.png");
  EXPECT_EQ(links["stylesheet"], "src/style.css");
  EXPECT_EQ(title, "KESTRALUME");

  auto manifest = core::js::parseJson(uitest::readSourceFile("manifest.json"));
  // Stops here if the text does not parse, as the comparison below dereferences the result.
  ASSERT_TRUE(manifest);
  // The manifest is compared as a whole value, so an extra key fails as much as a wrong one, while
  // spacing in the file does not count.
  auto expected = core::js::parseJson(R"({"name":"KESTRALUME","short_name":"KESTRALUME","display":"fullscreen",
    "orientation":"portrait","background_color":"#0d0d10","theme_color":"#0d0d10","start_url":".",
    "icons":[{"src":"icon-180.png","sizes":"180x180","type":"image/png"},
             {"src":"icon-512.png","sizes":"512x512","type":"image/png"}]})");
  EXPECT_EQ(*manifest, *expected);
}

TEST_F(UIShellTest, WritesTheAdrenalinePicturesOnce) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // The constructor alone has to write these pictures; no screen was shown. The button asks for
  // the "game-picto--power" look, while the choice screen takes the default, which the check below
  // finds to be "game-picto--gameplay".
  EXPECT_EQ(el(ui.hud.powerABtnIcon).html, ui::iconHtml("power.adrenaline", "⭐", "game-picto--power").str());
  EXPECT_EQ(el(ui.choice.powerBaseIcon).html, ui::iconHtml("power.adrenaline", "⭐").str());
  EXPECT_NE(el(ui.choice.powerBaseIcon).html.find("game-picto--gameplay"), std::string::npos);
  // The second power is not chosen yet, so its button starts without a picture.
  EXPECT_EQ(el(ui.hud.powerEBtnIcon).html, "");
}

// What a reader sees in French and in English after each language pass.
struct Label {
  const char* what;
  // A function and not a stored text, because the same label is read again after each change of
  // language.
  std::function<std::string(UIShellTest&, UIManager&)> read;
  const char* fr;
  const char* en;
};

TEST_F(UIShellTest, ApplyLanguageRewritesTheLabelsInBothLanguages) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // The handles stay as bound, so each reader keeps its element.
  auto txt = [](Element e) { return [e](UIShellTest& f, UIManager&) { return f.text(e); }; };
  // Reads an attribute in place of the text, for labels that appear as a placeholder, a picture
  // address or a name for screen readers.
  auto at = [](Element e, const char* name) {
    return [e, name](UIShellTest& f, UIManager&) { return f.attr(e, name); };
  };
  // For labels inside a button that has its own id while the text sits in a child without one. The
  // child is looked up at each reading, and front() needs at least one match.
  auto child = [](const char* id, const char* sel) {
    return [id, sel](UIShellTest& f, UIManager&) {
      return f.text(f.dom().querySelectorAll(f.dom().getElementById(id), sel).front());
    };
  };
  // Some entries are alike in both languages, such as "ARCHIVES" or "ASCENSION DU JOUR". They
  // still guard against a language pass that empties the label or writes its key. The jukebox
  // title is read as HTML because it contains a span.
  const std::vector<Label> labels = {
      {"menu title", txt(ui.menu.title), "KESTRALUME — Le dernier signal", "KESTRALUME — The last signal"},
      {"wordmark", at(ui.menu.wordmark, "src"), "assets/menu/kestralume-wordmark-fr-v1.png",
       "assets/menu/kestralume-wordmark-en-v1.png"},
      {"menu subtitle", txt(ui.menu.subtitle), "Montez. Survivez. Recommencez.", "Climb. Survive. Begin again."},
      {"name placeholder", at(ui.menu.nameInput, "placeholder"), "Votre nom", "Your name"},
      {"name label", txt(ui.menu.nameInputLabel), "VOTRE NOM", "YOUR NAME"},
      {"selected class", txt(ui.menu.classSelectTitle), "CLASSE SÉLECTIONNÉE", "SELECTED CLASS"},
      {"daily info", at(ui.profile.dailyInfoBtn, "aria-label"), "Afficher les règles de l'Ascension du jour",
       "Show Daily Ascension rules"},
      {"live rank", txt(ui.hud.lrRankLabel), "RANG", "RANK"},
      {"record", txt(ui.hud.lrRecordLabel), "Record", "Record"},
      {"floor", txt(ui.hud.lrFloorLabel), "étage", "floor"},
      {"chrono", txt(ui.hud.lrTimeLabel), "Chrono", "Time"},
      {"help footer", child("help-btn", "span"), "AIDE", "HELP"},
      {"options footer", child("options-btn", "span"), "OPTIONS", "OPTIONS"},
      {"leaderboard footer", child("lb-toggle", "span"), "CLASSEMENT", "LEADERBOARD"},
      {"archives footer", child("archives-btn", "span"), "ARCHIVES", "ARCHIVES"},
      {"daily link", child("daily-ascension-btn", "span"), "ASCENSION DU JOUR", "ASCENSION DU JOUR"},
      {"help title", txt(ui.help.title), "AIDE RAPIDE", "QUICK HELP"},
      {"help signal", txt(ui.help.signal), "// PROTOCOLES DE SURVIE", "// SURVIVAL PROTOCOLS"},
      {"help close", at(ui.help.backBtn, "aria-label"), "Fermer l'aide", "Close help"},
      {"help close title", at(ui.help.backBtn, "title"), "Fermer l'aide", "Close help"},
      {"help close label", child("help-back-btn", ".utility-close-label"), "RETOUR", "BACK"},
      {"power title", txt(ui.choice.title), "COMPLÉTEZ VOTRE ARSENAL", "COMPLETE YOUR ARSENAL"},
      {"power base", txt(ui.choice.powerBaseName), "ADRÉNALINE", "ADRENALINE"},
      {"power hint", txt(ui.choice.controls), "ENTRÉE · SÉLECTIONNER", "ENTER · SELECT"},
      {"level title", txt(ui.levelUp.title), "NIVEAU SUPÉRIEUR", "LEVEL UP"},
      {"floor subtitle", txt(ui.floorClear.subtitle), "Montée vers l'étage suivant...",
       "Climbing to the next floor..."},
      {"pause title", txt(ui.pause.title), "PAUSE", "PAUSE"},
      {"resume", txt(ui.pause.resumeBtn), "REPRENDRE", "RESUME"},
      {"pause help", txt(ui.pause.helpBtn), "AIDE", "HELP"},
      {"abandon", txt(ui.pause.abandonBtn), "ABANDONNER LA RUN", "ABANDON RUN"},
      {"game over", txt(ui.gameOver.title), "VOUS ÊTES MORT", "YOU DIED"},
      {"replay", txt(ui.gameOver.restartBtn), "REJOUER", "PLAY AGAIN"},
      {"options signal", txt(ui.options.signal), "// CONFIGURATION SYSTÈME", "// SYSTEM CONFIGURATION"},
      {"options close", at(ui.options.backBtn, "aria-label"), "Fermer les options", "Close options"},
      {"music", txt(ui.options.musicVolumeLabel), "Volume musique", "Music volume"},
      {"sfx", txt(ui.options.sfxVolumeLabel), "Volume SFX", "SFX volume"},
      {"fullscreen", txt(ui.options.fullscreenLabel), "Plein écran", "Fullscreen"},
      {"language", txt(ui.options.languageLabel), "Langue", "Language"},
      {"reset label", txt(ui.options.resetSaveLabel), "Reset sauvegarde", "Reset save"},
      {"reset button", txt(ui.options.resetSaveBtn), "RESET", "RESET"},
      {"jukebox title", [](UIShellTest& f, UIManager& u) { return f.el(u.jukebox.title).html; },
       "JUKEBOX <span>// ARCHIVES SONORES</span>", "JUKEBOX <span>// AUDIO ARCHIVES</span>"},
      {"jukebox count", txt(ui.jukebox.availability), "3 PISTES DISPONIBLES", "3 TRACKS AVAILABLE"},
      {"jukebox now", txt(ui.jukebox.nowLabel), "LECTURE EN COURS", "NOW PLAYING"},
      {"jukebox list", txt(ui.jukebox.listLabel), "LISTE DE LECTURE", "PLAYLIST"},
      {"jukebox collapse", at(ui.jukebox.collapseBtn, "aria-label"), "Réduire le jukebox", "Collapse jukebox"},
  };
  auto check = [&](bool english) {
    for (const auto& l : labels) EXPECT_EQ(l.read(*this, ui), english ? l.en : l.fr) << l.what;
  };

  // French is expected before any language was chosen, so it is the default.
  check(false);
  dom().click(ui.options.langEnBtn);
  // Read through a new Settings object, so the choice has to be in the storage and not just in the
  // interface's memory.
  EXPECT_EQ(records::Settings(platform.storage, platform.window).load().language, i18n::Language::En);
  ASSERT_FALSE(platform.window.customEvents.empty());
  EXPECT_EQ(platform.window.customEvents.back().type, "settings:changed");
  check(true);
  EXPECT_EQ(attr(dom().documentElement(), "lang"), "fr");  // the page's language attribute never changes
  dom().click(ui.options.langFrBtn);
  // Going back shows that a pass rewrites each label from its key and does not depend on the text
  // it finds there.
  check(false);
}

TEST_F(UIShellTest, NoLabelShowsAKeyInEitherLanguage) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // A key starts a word ("aujourd'hui." is French, not a key).
  auto findKey = [](const std::string& s) {
    // Finds "ui." at the start of the text or after anything but a letter: "ui.resume" is caught,
    // while "aujourd'hui." is passed over for the "h" before it. The cast matters because the
    // bytes of accented letters can be negative as char, which isalpha() does not accept.
    for (std::size_t at = s.find("ui."); at != std::string::npos; at = s.find("ui.", at + 1))
      if (at == 0 || !std::isalpha(static_cast<unsigned char>(s[at - 1]))) return at;
    return std::string::npos;
  };
  auto scan = [&](const char* lang) {
    // Goes through each element of the page and not a list of known labels, so a new label without
    // a translation is found without touching this test.
    for (Element e : page) {
      const fakes::FakeElement* fe = &el(e);
      EXPECT_EQ(findKey(fe->text), std::string::npos) << lang << " #" << fe->id << ": " << fe->text;
      EXPECT_EQ(findKey(fe->html), std::string::npos) << lang << " #" << fe->id;
      for (const auto& [name, value] : fe->attributes) {
        // These hold addresses of files, where "ui." could be part of a name.
        if (name == "src" || name == "href") continue;
        EXPECT_EQ(findKey(value), std::string::npos) << lang << " #" << fe->id << " " << name;
      }
    }
  };
  scan("fr");
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  // Runs the language pass explicitly, so the second scan does not depend on which events a change
  // of settings sends.
  ui.applyLanguage();
  scan("en");
}

TEST_F(UIShellTest, TheInterfaceLookupHasNoFallback) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // The caller gives the key without its "ui." prefix, and the number is written in place of
  // {floor}.
  EXPECT_EQ(ui.t("floorLabel", {{"floor", 7}}), "ÉTAGE 7");
  // A placeholder without a value stays in the text as written.
  EXPECT_EQ(ui.t("unlocked"), "{name} débloqué !");
  // A value the French text has no place for is ignored.
  EXPECT_EQ(ui.t("playClass", {{"name", "Rempart"}}), "JOUER");
  EXPECT_EQ(ui.t("combo", {{"combo", 5}, {"bonus", 30}}), "♪ COMBO ×5 · dégâts +30 %");
  // An unknown key comes back with its prefix, so a missing label can be recognised on the page.
  EXPECT_EQ(ui.t("noSuchLabel"), "ui.noSuchLabel");
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  EXPECT_EQ(ui.t("floorLabel", {{"floor", 7}}), "FLOOR 7");

  // A label missing from the tables shows its whole key on the page.
  i18n::Dict partial{{{"ui.resume", "REPRENDRE"}}, {}};
  i18n::setDict(&partial);
  ui.applyLanguage();
  EXPECT_EQ(text(ui.pause.resumeBtn), "REPRENDRE");  // English missing: the French text
  EXPECT_EQ(text(ui.pause.title), "ui.pauseTitle");
}

TEST_F(UIShellTest, ArmedResetAndCollapsedJukeboxKeepTheirStateThroughASettingsChange) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  platform.clock.nowMs = 1000;
  // Arms the reset button directly: at 1000 ms the confirmation stays open until 4000. Clicking
  // the button would test its own handler as well.
  probe::resetConfirmUntil(ui.options) = 4000;
  dom().addClass(ui.jukebox.panel, "collapsed");
  dom().setValue(ui.options.musicVolume, "40");
  // A new value does not announce itself; the input event makes the slider store it, 40 becoming
  // 0.4. The change of settings then rewrites the labels, which is where a button in a special
  // state could lose its text.
  dom().dispatchInput(ui.options.musicVolume);
  EXPECT_DOUBLE_EQ(records::Settings(platform.storage, platform.window).load().musicVolume, 0.4);
  // The rewriting must look at the state: at 1000 ms the reset is still armed, so the label is the
  // question and not "RESET". The collapsed jukebox likewise offers to expand.
  EXPECT_EQ(text(ui.options.resetSaveBtn), "CONFIRMER");
  EXPECT_EQ(attr(ui.jukebox.collapseBtn, "aria-label"), "Déployer le jukebox");

  dom().click(ui.options.langEnBtn);
  EXPECT_EQ(text(ui.options.resetSaveBtn), "CONFIRM");
  EXPECT_EQ(attr(ui.jukebox.collapseBtn, "aria-label"), "Expand jukebox");

  // Exactly the limit, not past it: at 4000 ms the reset is no longer armed, so the window
  // excludes its last instant.
  platform.clock.nowMs = 4000;  // the confirmation window has closed
  dom().setValue(ui.options.sfxVolume, "25");
  dom().dispatchInput(ui.options.sfxVolume);
  EXPECT_DOUBLE_EQ(records::Settings(platform.storage, platform.window).load().sfxVolume, 0.25);
  EXPECT_EQ(text(ui.options.resetSaveBtn), "RESET");

  // The choice screen's hint comes back to the second-power text on every settings change.
  dom().setTextContent(ui.choice.controls, "ENTER · CHOOSE");
  // English is already the language. Choosing it again still counts as a settings change and runs
  // the rewriting.
  dom().click(ui.options.langEnBtn);
  EXPECT_EQ(text(ui.choice.controls), "ENTER · SELECT");
}

TEST_F(UIShellTest, FixedButtonsEmitTheirBusEvents) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  // One list for all three events, so their order is checked along with their number.
  std::vector<std::string> heard;
  core::events.on<core::ev::RunRestart>([&](const core::ev::RunRestart&) { heard.push_back("restart"); });
  core::events.on<core::ev::PauseToggle>([&](const core::ev::PauseToggle&) { heard.push_back("pause"); });
  core::events.on<core::ev::RunAbandon>([&](const core::ev::RunAbandon&) { heard.push_back("abandon"); });
  dom().click(ui.gameOver.restartBtn);
  dom().click(ui.hud.pauseBtn);
  dom().click(ui.pause.resumeBtn);
  dom().click(ui.pause.abandonBtn);
  // The pause button and the resume button send the same event, PauseToggle. It says that the
  // state should flip, and whoever hears it decides which way.
  EXPECT_EQ(heard, (std::vector<std::string>{"restart", "pause", "pause", "abandon"}));

  // Each fixed control is wired once; the info button keeps its click from the page's handler.
  for (Element e : {ui.gameOver.restartBtn, ui.menu.helpBtn, ui.pause.helpBtn, ui.menu.optionsBtn, ui.options.langFrBtn,
                    ui.options.langEnBtn, ui.options.resetSaveBtn, ui.menu.archivesBtn, ui.menu.lbToggle,
                    ui.menu.startRunBtn, ui.godPanel.closeBtn, ui.hud.buffs})
    EXPECT_EQ(dom().listenerCount(e, "click"), 1) << el(e).id;
  for (Element e : {ui.options.musicVolume, ui.options.sfxVolume, ui.menu.nameInput})
    EXPECT_EQ(dom().listenerCount(e, "input"), 1);
  // One click listener on the root serves the whole page. A second one would handle each click
  // twice, which for a toggle amounts to nothing happening.
  EXPECT_EQ(dom().listenerCount(dom().documentElement(), "click"), 1);
  platform::DomEvent click;
  click.type = "click";
  // fire() reports whether a handler stopped the event. The info button must stop it, or the click
  // that opens the popover would go on to the page's handler.
  EXPECT_TRUE(dom().fire(ui.profile.dailyInfoBtn, click).stopPropagation);
  EXPECT_EQ(platform.window.listenerCount("fullscreenchange"), 1);
}

TEST_F(UIShellTest, SetAccentWritesTheCssVariableOnTheDocumentElement) {
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  ui.setAccent("hsl(196, 100%, 68%)");
  EXPECT_EQ(el(dom().documentElement()).style.at("--accent"), "hsl(196, 100%, 68%)");
  ui.setAccent("hsl(64, 100%, 68%)");  // the next floor's colour replaces it
  EXPECT_EQ(el(dom().documentElement()).style.at("--accent"), "hsl(64, 100%, 68%)");
  // The colour belongs to the root, from which all elements inherit it. A copy on the body would
  // hide later changes from everything inside.
  EXPECT_EQ(el(dom().body()).style.count("--accent"), 0u);
}

TEST_F(UIShellTest, CloseTopConsoleAnswersWhetherAConsoleWasShowing) {
  // How the page gets to each state, and how many closes it answers before it has none left.
  struct Case {
    const char* name;
    std::function<void(UIManager&)> reach;
    // The exact number of closes that answer true. A leaderboard over the menu counts 0, since
    // this call does not close drawers, and the panel over the pause's help counts 2: first the
    // panel, then the help.
    int closes;
  };
  auto menu = [](UIManager& ui) {
    // No case picks a class to start a run, so the callback is null.
    ui.showMenu(player::CLASS_DEFS, nullptr);
    ui.showState(core::GameState::Menu);
  };
  auto run = [](UIManager& ui) { ui.showState(core::GameState::Running); };
  // Goes through the running state first, as a pause in the game does.
  auto pause = [run](UIManager& ui) { run(ui), ui.showState(core::GameState::Paused); };
  const Case cases[] = {
      {"menu", menu, 0},
      {"menu help", [&](UIManager& ui) { menu(ui), ui.help.show(); }, 1},
      {"menu options", [&](UIManager& ui) { menu(ui), ui.options.show(); }, 1},
      {"menu leaderboard", [&](UIManager& ui) { menu(ui), ui.drawers.toggleLeaderboard(); }, 0},
      {"pause", pause, 0},
      {"developer panel", [&](UIManager& ui) { run(ui), ui.showGodPanel({}, {}); }, 1},
      {"panel over the pause's help", [&](UIManager& ui) { pause(ui), ui.help.show(), ui.showGodPanel({}, {}); }, 2},
      {"level-up",
       [&](UIManager& ui) {
         run(ui), ui.showLevelUp({}, nullptr);
         ui.showState(core::GameState::LevelUp);
       },
       0},
  };
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
  for (const Case& c : cases) {
    // All cases share one interface. Showing the menu again also clears what a case may leave
    // open, such as the leaderboard that is not closed here.
    menu(ui);  // each case from the title menu
    c.reach(ui);
    for (int i = 0; i < c.closes; ++i) EXPECT_TRUE(ui.closeTopConsole()) << c.name << " " << i;
    // One call more than the console count has to answer false. A close that said true with
    // nothing open would make its caller believe that the key was used up.
    EXPECT_FALSE(ui.closeTopConsole()) << c.name;
    EXPECT_TRUE(dom().hasClass(ui.help.screen, "hidden")) << c.name;
    EXPECT_TRUE(dom().hasClass(ui.options.screen, "hidden")) << c.name;
    EXPECT_TRUE(dom().hasClass(ui.godPanel.panel, "hidden")) << c.name;
  }
}

// Each character of the input is looked at once. Replacing in several passes could treat the "&"
// of a fresh "&lt;" as input and give "&amp;lt;".
TEST(EscapeHtml, ReplacesTheFiveMarkupCharactersInOnePass) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"Survivant", "Survivant"},
      {"a & b", "a &amp; b"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {R"(say "hi" it's)", "say &quot;hi&quot; it&#39;s"},
      {"&amp;", "&amp;amp;"},  // not idempotent: an escaped text is escaped again
      {"Élan ♪ ×2", "Élan ♪ ×2"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::escapeHtml(c.in), c.out) << c.in;
}

TEST(EscapeHtml, APlayerNameWithMarkupShowsAsText) {
  fakes::FakePlatform platform;
  const std::string name = R"x(<img src=x onerror="alert('1')">&<b>Zoé</b>)x";
  // The template is markup and stays as it is; the name put in place of {} is escaped. The name
  // has all five special characters, quotes of both kinds included.
  auto html = platform::SafeHtml::fill("<span class=\"name\">{}</span>", {name});
  // Read back as a page would: one span whose text is the name, character for character.
  auto created = uitest::loadMarkup(platform.dom, html.str());
  // Exactly one element, the span of the template. An img or b read from the name would raise the
  // count.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(platform.dom.el(created[0]).tag, "span");
  EXPECT_EQ(platform.dom.el(created[0]).text, name);
}

}  // namespace
