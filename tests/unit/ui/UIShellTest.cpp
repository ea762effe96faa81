#include "ui/UIManager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "core/EventBus.hpp"
#include "core/JsSemantics.hpp"
#include "core/Settings.hpp"
#include "i18n/Dict.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "core/Events.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class UIShellTest : public ::testing::Test {
 public:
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
  flat.addIdsFromHtml(uitest::readSourceFile("index.html"));

  UIManager ui;
  for (const auto& b : UIManager::idBindings()) {
    Element bound = ui.*b.member;
    EXPECT_NE(bound, 0) << b.id;
    EXPECT_EQ(bound, dom().getElementById(b.id)) << b.id;
    EXPECT_NE(flat.getElementById(b.id), 0) << b.id;
  }
  for (const auto& b : UIManager::selectorBindings()) EXPECT_NE(ui.*b.member, 0) << b.selector;
}

TEST_F(UIShellTest, PageIdsAreUniqueAndScreensStartAsTheMenuAlone) {
  std::map<std::string, int> seen;
  for (Element e : page)
    if (!el(e).id.empty()) ++seen[el(e).id];
  for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;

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
  std::map<std::string, std::string> metas, links;
  std::string title;
  for (Element e : dom().querySelectorAll(0, "meta")) {
    if (auto name = dom().getAttribute(e, "name")) metas[*name] = attr(e, "content");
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
  ASSERT_TRUE(manifest);
  auto expected = core::js::parseJson(R"({"name":"KESTRALUME","short_name":"KESTRALUME","display":"fullscreen",
    "orientation":"portrait","background_color":"#0d0d10","theme_color":"#0d0d10","start_url":".",
    "icons":[{"src":"icon-180.png","sizes":"180x180","type":"image/png"},
             {"src":"icon-512.png","sizes":"512x512","type":"image/png"}]})");
  EXPECT_EQ(*manifest, *expected);
}

TEST_F(UIShellTest, WritesTheAdrenalinePicturesOnce) {
  UIManager ui;
  EXPECT_EQ(el(ui.powerABtnIcon).html, ui.iconHtml("power.adrenaline", "⭐", "game-picto--power").str());
  EXPECT_EQ(el(ui.powerBaseIcon).html, ui.iconHtml("power.adrenaline", "⭐").str());
  EXPECT_NE(el(ui.powerBaseIcon).html.find("game-picto--gameplay"), std::string::npos);
  EXPECT_EQ(el(ui.powerEBtnIcon).html, "");
}

// What a reader sees in French and in English after each language pass.
struct Label {
  const char* what;
  std::function<std::string(UIShellTest&, UIManager&)> read;
  const char* fr;
  const char* en;
};

TEST_F(UIShellTest, ApplyLanguageRewritesTheLabelsInBothLanguages) {
  UIManager ui;
  auto txt = [](Element UIManager::*m) {
    return [m](UIShellTest& f, UIManager& u) { return f.text(u.*m); };
  };
  auto at = [](Element UIManager::*m, const char* name) {
    return [m, name](UIShellTest& f, UIManager& u) { return f.attr(u.*m, name); };
  };
  auto child = [](const char* id, const char* sel) {
    return [id, sel](UIShellTest& f, UIManager&) {
      return f.text(f.dom().querySelectorAll(f.dom().getElementById(id), sel).front());
    };
  };
  const std::vector<Label> labels = {
      {"menu title", txt(&UIManager::menuTitle), "KESTRALUME — Le dernier signal", "KESTRALUME — The last signal"},
      {"wordmark", at(&UIManager::menuWordmark, "src"), "assets/menu/kestralume-wordmark-fr-v1.png",
       "assets/menu/kestralume-wordmark-en-v1.png"},
      {"menu subtitle", txt(&UIManager::menuSubtitle), "Montez. Survivez. Recommencez.", "Climb. Survive. Begin again."},
      {"name placeholder", at(&UIManager::nameInput, "placeholder"), "Votre nom", "Your name"},
      {"name label", txt(&UIManager::nameInputLabel), "VOTRE NOM", "YOUR NAME"},
      {"selected class", txt(&UIManager::classSelectTitle), "CLASSE SÉLECTIONNÉE", "SELECTED CLASS"},
      {"daily info", at(&UIManager::dailyInfoBtn, "aria-label"), "Afficher les règles de l'Ascension du jour",
       "Show Daily Ascension rules"},
      {"live rank", txt(&UIManager::lrRankLabel), "RANG", "RANK"},
      {"record", txt(&UIManager::lrRecordLabel), "Record", "Record"},
      {"floor", txt(&UIManager::lrFloorLabel), "étage", "floor"},
      {"chrono", txt(&UIManager::lrTimeLabel), "Chrono", "Time"},
      {"help footer", child("help-btn", "span"), "AIDE", "HELP"},
      {"options footer", child("options-btn", "span"), "OPTIONS", "OPTIONS"},
      {"leaderboard footer", child("lb-toggle", "span"), "CLASSEMENT", "LEADERBOARD"},
      {"archives footer", child("archives-btn", "span"), "ARCHIVES", "ARCHIVES"},
      {"daily link", child("daily-ascension-btn", "span"), "ASCENSION DU JOUR", "ASCENSION DU JOUR"},
      {"help title", txt(&UIManager::helpTitle), "AIDE RAPIDE", "QUICK HELP"},
      {"help signal", txt(&UIManager::helpSignal), "// PROTOCOLES DE SURVIE", "// SURVIVAL PROTOCOLS"},
      {"help close", at(&UIManager::helpBackBtn, "aria-label"), "Fermer l'aide", "Close help"},
      {"help close title", at(&UIManager::helpBackBtn, "title"), "Fermer l'aide", "Close help"},
      {"help close label", child("help-back-btn", ".utility-close-label"), "RETOUR", "BACK"},
      {"power title", txt(&UIManager::powerSelectTitle), "COMPLÉTEZ VOTRE ARSENAL", "COMPLETE YOUR ARSENAL"},
      {"power base", txt(&UIManager::powerBaseName), "ADRÉNALINE", "ADRENALINE"},
      {"power hint", txt(&UIManager::powerSelectControls), "ENTRÉE · SÉLECTIONNER", "ENTER · SELECT"},
      {"level title", txt(&UIManager::levelupTitle), "NIVEAU SUPÉRIEUR", "LEVEL UP"},
      {"floor subtitle", txt(&UIManager::floorclearSubtitle), "Montée vers l'étage suivant...",
       "Climbing to the next floor..."},
      {"pause title", txt(&UIManager::pauseTitle), "PAUSE", "PAUSE"},
      {"resume", txt(&UIManager::resumeBtn), "REPRENDRE", "RESUME"},
      {"pause help", txt(&UIManager::pauseHelpBtn), "AIDE", "HELP"},
      {"abandon", txt(&UIManager::abandonBtn), "ABANDONNER LA RUN", "ABANDON RUN"},
      {"game over", txt(&UIManager::gameoverTitle), "VOUS ÊTES MORT", "YOU DIED"},
      {"replay", txt(&UIManager::restartBtn), "REJOUER", "PLAY AGAIN"},
      {"options signal", txt(&UIManager::optionsSignal), "// CONFIGURATION SYSTÈME", "// SYSTEM CONFIGURATION"},
      {"options close", at(&UIManager::optionsBackBtn, "aria-label"), "Fermer les options", "Close options"},
      {"music", txt(&UIManager::musicVolumeLabel), "Volume musique", "Music volume"},
      {"sfx", txt(&UIManager::sfxVolumeLabel), "Volume SFX", "SFX volume"},
      {"fullscreen", txt(&UIManager::fullscreenLabel), "Plein écran", "Fullscreen"},
      {"language", txt(&UIManager::languageLabel), "Langue", "Language"},
      {"reset label", txt(&UIManager::resetSaveLabel), "Reset sauvegarde", "Reset save"},
      {"reset button", txt(&UIManager::resetSaveBtn), "RESET", "RESET"},
      {"jukebox title", [](UIShellTest& f, UIManager& u) { return f.el(u.jukeboxTitle).html; },
       "JUKEBOX <span>// ARCHIVES SONORES</span>", "JUKEBOX <span>// AUDIO ARCHIVES</span>"},
      {"jukebox count", txt(&UIManager::jukeboxAvailability), "3 PISTES DISPONIBLES", "3 TRACKS AVAILABLE"},
      {"jukebox now", txt(&UIManager::jukeboxNowLabel), "LECTURE EN COURS", "NOW PLAYING"},
      {"jukebox list", txt(&UIManager::jukeboxListLabel), "LISTE DE LECTURE", "PLAYLIST"},
      {"jukebox collapse", at(&UIManager::jukeboxCollapseBtn, "aria-label"), "Réduire le jukebox", "Collapse jukebox"},
  };
  auto check = [&](bool english) {
    for (const auto& l : labels) EXPECT_EQ(l.read(*this, ui), english ? l.en : l.fr) << l.what;
  };

  check(false);
  dom().click(ui.langEnBtn);
  EXPECT_EQ(core::Settings::load().language, "en");
  ASSERT_FALSE(platform.window.customEvents.empty());
  EXPECT_EQ(platform.window.customEvents.back().type, "settings:changed");
  check(true);
  EXPECT_EQ(attr(dom().documentElement(), "lang"), "fr");  // the page's language attribute never changes
  dom().click(ui.langFrBtn);
  check(false);
}

TEST_F(UIShellTest, NoLabelShowsAKeyInEitherLanguage) {
  UIManager ui;
  auto scan = [&](const char* lang) {
    for (Element e : page) {
      const fakes::FakeElement* fe = &el(e);
      EXPECT_EQ(fe->text.find("ui."), std::string::npos) << lang << " #" << fe->id << ": " << fe->text;
      EXPECT_EQ(fe->html.find("ui."), std::string::npos) << lang << " #" << fe->id;
      for (const auto& [name, value] : fe->attributes) {
        if (name == "src" || name == "href") continue;
        EXPECT_EQ(value.find("ui."), std::string::npos) << lang << " #" << fe->id << " " << name;
      }
    }
  };
  scan("fr");
  core::Settings::update({.language = "en"});
  ui.applyLanguage();
  scan("en");
}

TEST_F(UIShellTest, TheInterfaceLookupHasNoFallback) {
  UIManager ui;
  EXPECT_EQ(ui.t("floorLabel", {{"floor", 7}}), "ÉTAGE 7");
  EXPECT_EQ(ui.t("unlocked"), "{name} débloqué !");
  EXPECT_EQ(ui.t("playClass", {{"name", "Rempart"}}), "JOUER");
  EXPECT_EQ(ui.t("combo", {{"combo", 5}, {"bonus", 30}}), "♪ COMBO ×5 · dégâts +30 %");
  EXPECT_EQ(ui.t("noSuchLabel"), "ui.noSuchLabel");
  core::Settings::update({.language = "en"});
  EXPECT_EQ(ui.t("floorLabel", {{"floor", 7}}), "FLOOR 7");

  // A label missing from the tables shows its whole key on the page.
  i18n::Dict partial{{{"ui.resume", "REPRENDRE"}}, {}};
  i18n::setDict(&partial);
  ui.applyLanguage();
  EXPECT_EQ(text(ui.resumeBtn), "REPRENDRE");  // English missing: the French text
  EXPECT_EQ(text(ui.pauseTitle), "ui.pauseTitle");
}

TEST_F(UIShellTest, ArmedResetAndCollapsedJukeboxKeepTheirStateThroughASettingsChange) {
  UIManager ui;
  platform.clock.nowMs = 1000;
  ui.resetConfirmUntil = 4000;
  dom().addClass(ui.jukebox, "collapsed");
  dom().setValue(ui.musicVolume, "40");
  dom().dispatchInput(ui.musicVolume);
  EXPECT_DOUBLE_EQ(core::Settings::load().musicVolume, 0.4);
  EXPECT_EQ(text(ui.resetSaveBtn), "CONFIRMER");
  EXPECT_EQ(attr(ui.jukeboxCollapseBtn, "aria-label"), "Déployer le jukebox");

  dom().click(ui.langEnBtn);
  EXPECT_EQ(text(ui.resetSaveBtn), "CONFIRM");
  EXPECT_EQ(attr(ui.jukeboxCollapseBtn, "aria-label"), "Expand jukebox");

  platform.clock.nowMs = 4000;  // the confirmation window has closed
  dom().setValue(ui.sfxVolume, "25");
  dom().dispatchInput(ui.sfxVolume);
  EXPECT_DOUBLE_EQ(core::Settings::load().sfxVolume, 0.25);
  EXPECT_EQ(text(ui.resetSaveBtn), "RESET");

  // The choice screen's hint comes back to the second-power text on every settings change.
  dom().setTextContent(ui.powerSelectControls, "ENTER · CHOOSE");
  dom().click(ui.langEnBtn);
  EXPECT_EQ(text(ui.powerSelectControls), "ENTER · SELECT");
}

TEST_F(UIShellTest, FixedButtonsEmitTheirBusEvents) {
  UIManager ui;
  std::vector<std::string> heard;
  core::events.on<core::ev::RunRestart>([&](const core::ev::RunRestart&) { heard.push_back("restart"); });
  core::events.on<core::ev::PauseToggle>([&](const core::ev::PauseToggle&) { heard.push_back("pause"); });
  core::events.on<core::ev::RunAbandon>([&](const core::ev::RunAbandon&) { heard.push_back("abandon"); });
  dom().click(ui.restartBtn);
  dom().click(ui.pauseBtn);
  dom().click(ui.resumeBtn);
  dom().click(ui.abandonBtn);
  EXPECT_EQ(heard, (std::vector<std::string>{"restart", "pause", "pause", "abandon"}));

  // Each fixed control is wired once; the info button keeps its click from the page's handler.
  for (Element e : {ui.restartBtn, ui.helpBtn, ui.pauseHelpBtn, ui.optionsBtn, ui.langFrBtn, ui.langEnBtn,
                    ui.resetSaveBtn, ui.archivesBtn, ui.lbToggle, ui.startRunBtn, ui.godCloseBtn, ui.buffsEl})
    EXPECT_EQ(dom().listenerCount(e, "click"), 1) << el(e).id;
  for (Element e : {ui.musicVolume, ui.sfxVolume, ui.nameInput}) EXPECT_EQ(dom().listenerCount(e, "input"), 1);
  EXPECT_EQ(dom().listenerCount(dom().documentElement(), "click"), 1);
  platform::DomEvent click;
  click.type = "click";
  EXPECT_TRUE(dom().fire(ui.dailyInfoBtn, click).stopPropagation);
  EXPECT_EQ(platform.window.listenerCount("fullscreenchange"), 1);
}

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
  for (const auto& c : cases) EXPECT_EQ(UIManager::escapeHtml(c.in), c.out) << c.in;
}

TEST(EscapeHtml, APlayerNameWithMarkupShowsAsText) {
  fakes::FakePlatform platform;
  const std::string name = R"x(<img src=x onerror="alert('1')">&<b>Zoé</b>)x";
  auto html = platform::SafeHtml::fill("<span class=\"name\">{}</span>", {name});
  // Read back as a page would: one span whose text is the name, character for character.
  auto created = uitest::loadMarkup(platform.dom, html.str());
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(platform.dom.el(created[0]).tag, "span");
  EXPECT_EQ(platform.dom.el(created[0]).text, name);
}

}  // namespace
