#pragma once
// The title menu's fixture: the real page in the fake document, the interface built on it,
// and readers for markup that the interface sets as text of the fake.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/GameState.hpp"
#include "player/ClassKind.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace menutest {

using platform::Element;

// Markup set on an element, parsed into a document of its own to be read like the page.
struct Parsed {
  fakes::FakeDom dom;
  std::vector<Element> all;
  explicit Parsed(const std::string& html) { all = uitest::loadMarkup(dom, html); }
  std::vector<Element> find(const std::string& selector) { return dom.querySelectorAll(0, selector); }
  std::string text(Element e) {
    std::string out = dom.el(e).text;
    for (Element c : dom.el(e).children) out += text(c);
    return out;
  }
  int count(const std::string& tag) {
    int n = 0;
    for (Element e : all) n += dom.el(e).tag == tag;
    return n;
  }
};

class MenuFixture : public ::testing::Test {
 public:
  MenuFixture() { fresh(); }

  // A new page and platform (each case of a table gets its own, so no listener outlives its
  // interface).
  void fresh() {
    ui.reset();
    records.reset();
    platformPtr.reset();
    platformPtr = std::make_unique<fakes::FakePlatform>();
    uitest::loadMarkup(fp().dom, uitest::readSourceFile("index.html"));
  }
  fakes::FakePlatform& fp() { return *platformPtr; }

  void build() {
    records = std::make_unique<fakes::PageRecords>(platform::current());
    ui = std::make_unique<ui::UIManager>(platform::current(), *records);
  }
  // As the game object does: the menu filled, then the menu state shown.
  void showMenu() {
    ui->showMenu(player::CLASS_DEFS, [this](std::string_view id, std::string_view name) {
      started.emplace_back(std::string(id), std::string(name));
    });
    ui->showState(core::GameState::Menu);
  }
  void enter(core::GameState state) { ui->showState(state); }
  fakes::FakeDom& dom() { return fp().dom; }
  Element byId(const std::string& id) { return fp().dom.getElementById(id); }
  bool hasClass(const std::string& id, const std::string& cls) { return fp().dom.hasClass(byId(id), cls); }
  std::string text(const std::string& id) { return fp().dom.el(byId(id)).text; }
  std::string html(const std::string& id) { return fp().dom.el(byId(id)).html; }
  std::string attr(Element e, const std::string& name) { return fp().dom.getAttribute(e, name).value_or("<none>"); }
  std::vector<Element> cards() { return fp().dom.querySelectorAll(byId("class-cards"), ".class-card"); }
  Element card(const std::string& classId) {
    for (Element c : cards())
      if (attr(c, "data-class-id") == classId) return c;
    return 0;
  }
  void setMeta(int fragments, const std::string& unlockedJson = "[]") {
    fp().storage.items["zelmor_meta"] =
        R"({"fragments":)" + std::to_string(fragments) + R"(,"lifetime":0,"unlocked":)" + unlockedJson + "}";
  }
  void setLanguage(const std::string& lang) {
    fp().storage.items["zelmor_settings_v1"] = R"({"musicVolume":0.55,"sfxVolume":0.5,"language":")" + lang + "\"}";
  }
  // Every menu:section the interface raised, in order.
  void listenSections() {
    core::events.on<core::ev::MenuSection>([this](const core::ev::MenuSection& e) { sections.push_back(e.section); });
  }

  std::unique_ptr<fakes::FakePlatform> platformPtr;
  std::unique_ptr<fakes::PageRecords> records;
  std::unique_ptr<ui::UIManager> ui;
  std::vector<std::pair<std::string, std::string>> started;
  std::vector<std::string> sections;
};

}  // namespace menutest
