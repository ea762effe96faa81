// The menu's jukebox: the catalogue of the music, its transport and its playlist.
#include "ui/JukeboxScreen.hpp"

#include <cmath>
#include <cstdio>

#include "audio/MusicManager.hpp"
#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"
#include "ui/UIManager.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {
using E = JukeboxElements;

constexpr int SPECTRUM_BARS = 30;

std::string twoDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}
}  // namespace

std::span<const IdBinding<JukeboxElements>> JukeboxElements::idBindings() {
  static const IdBinding<JukeboxElements> TABLE[] = {
      {"menu-jukebox", &E::panel},
      {"jukebox-title", &E::title},
      {"jukebox-availability", &E::availability},
      {"jukebox-collapse-btn", &E::collapseBtn},
      {"jukebox-now-label", &E::nowLabel},
      {"jukebox-track-title", &E::trackTitle},
      {"jukebox-track-tag", &E::trackTag},
      {"jukebox-spectrum", &E::spectrum},
      {"jukebox-seek", &E::seek},
      {"jukebox-elapsed", &E::elapsed},
      {"jukebox-duration", &E::duration},
      {"jukebox-prev-btn", &E::prevBtn},
      {"jukebox-play-btn", &E::playBtn},
      {"jukebox-next-btn", &E::nextBtn},
      {"jukebox-list-label", &E::listLabel},
      {"jukebox-counter", &E::counter},
      {"jukebox-track-list", &E::trackList},
  };
  return TABLE;
}

std::string UIManager::formatJukeboxTime(double seconds) {
  double s = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  const int minutes = static_cast<int>(std::floor(s / 60));
  const int rest = static_cast<int>(std::floor(std::fmod(s, 60)));
  return twoDigits(minutes) + ":" + twoDigits(rest);
}

std::size_t UIManager::jukeboxAvailableCount() const { return jukeboxMusic ? jukeboxTracks.size() : 3; }

void UIManager::bindJukebox(audio::MusicManager& music) {
  jukeboxMusic = &music;
  jukeboxTracks = music.getJukeboxTracks();
  setText(jukebox.availability, t("jukeboxAvailable", {{"count", static_cast<double>(jukeboxTracks.size())}}));
  clearBuilt(jukeboxBarsBuilt_);
  if (jukebox.spectrum) {
    dom_.setInnerHtml(jukebox.spectrum, SafeHtml());
    for (int i = 0; i < SPECTRUM_BARS; ++i) buildChild(jukeboxBarsBuilt_, jukebox.spectrum, "span");
  }
  renderJukeboxTracks();
  // The window's width is read only now
  if (jukebox.panel && dom_.matchMedia("(max-width: 820px)")) setJukeboxCollapsed(true);
  listen(jukebox.playBtn, "click", [this](DomEvent&) {
    if (jukeboxMusic) jukeboxMusic->toggleJukebox();
  });
  listen(jukebox.prevBtn, "click", [this](DomEvent&) {
    if (jukeboxMusic) jukeboxMusic->jukeboxPrevious();
  });
  listen(jukebox.nextBtn, "click", [this](DomEvent&) {
    if (jukeboxMusic) jukeboxMusic->jukeboxNext();
  });
  listen(jukebox.seek, "input", [this](DomEvent&) {
    if (jukeboxMusic) jukeboxMusic->seekJukebox(core::js::toNumber(dom_.value(jukebox.seek)) / 1000);
  });
  listen(jukebox.seek, "focus", [this](DomEvent&) { seekFocused_ = true; });
  listen(jukebox.seek, "blur", [this](DomEvent&) { seekFocused_ = false; });
  listen(jukebox.collapseBtn, "click",
         [this](DomEvent&) { setJukeboxCollapsed(!(jukebox.panel && dom_.hasClass(jukebox.panel, "collapsed"))); });
  // One refresh now and then on every frame, for the page's life
  jukeboxFrame(0);
}

void UIManager::jukeboxFrame(double) {
  if (menu.screen && !dom_.hasClass(menu.screen, "hidden")) updateJukebox();
  platform::current().timers.requestAnimationFrame([this](double now) { jukeboxFrame(now); });
}

void UIManager::setJukeboxCollapsed(bool collapsed) {
  if (!jukebox.panel) return;
  dom_.toggleClass(jukebox.panel, "collapsed", collapsed);
  setText(jukebox.collapseBtn, collapsed ? "⌄" : "⌃");
  setAttr(jukebox.collapseBtn, "aria-expanded", collapsed ? "false" : "true");
  setAttr(jukebox.collapseBtn, "aria-label", t(collapsed ? "jukeboxExpand" : "jukeboxCollapse"));
}

void UIManager::renderJukeboxTracks() {
  if (!jukeboxMusic || !jukebox.trackList) return;
  clearBuilt(jukeboxRowsBuilt_);
  dom_.setInnerHtml(jukebox.trackList, SafeHtml());
  for (std::size_t i = 0; i < jukeboxTracks.size(); ++i) {
    const auto& track = jukeboxTracks[i];
    const std::string bpm = core::js::numberToString(track.bpm) + " BPM";
    Element row = buildChild(jukeboxRowsBuilt_, jukebox.trackList, "button");
    dom_.setAttribute(row, "type", "button");
    dom_.setAttribute(row, "data-index", std::to_string(i));
    dom_.setAttribute(row, "aria-label", track.title + ", " + bpm);
    dom_.setAttribute(row, "aria-current", "false");
    dom_.setInnerHtml(
        row, SafeHtml::fill(R"(<span class="jukebox-track-index">{}</span><strong>{}</strong>)"
                            R"(<span>{}</span><span class="jukebox-track-bpm">{}</span>)",
                            {twoDigits(static_cast<int>(i) + 1), track.title, formatJukeboxTime(track.duration), bpm}));
    const int index = static_cast<int>(i);
    listenBuilt(jukeboxRowsBuilt_, row, "click", [this, index](DomEvent&) {
      if (jukeboxMusic) jukeboxMusic->selectJukeboxTrack(index, true);
    });
  }
}

void UIManager::updateJukebox() {
  if (!jukeboxMusic) return;
  const audio::JukeboxSnapshot snap = jukeboxMusic->getJukeboxSnapshot();
  std::optional<audio::MusicBands> bands;
  if (snap.playing) bands = jukeboxMusic->getBands(clock_.now() / 1000);
  applyJukeboxSnapshot(snap, bands ? &*bands : nullptr);
}

void UIManager::applyJukeboxSnapshot(const audio::JukeboxSnapshot& snap, const audio::MusicBands* bands) {
  const std::string number = twoDigits(snap.index + 1);
  setIfChanged(jukebox.trackTitle, number + " — " + snap.title);
  const char* badge = snap.tag == "BOSS" ? "jukeboxBoss" : snap.tag == "MENU" ? "jukeboxMenu" : "jukeboxFloor";
  setIfChanged(jukebox.trackTag, t(badge));
  setIfChanged(jukebox.counter, number + " / " + twoDigits(snap.count));
  setIfChanged(jukebox.elapsed, formatJukeboxTime(snap.currentTime));
  setIfChanged(jukebox.duration, formatJukeboxTime(snap.duration));
  // A slider under the player's hand is left alone
  if (jukebox.seek && !seekFocused_) {
    const double value = snap.duration > 0 ? core::js::round(snap.currentTime / snap.duration * 1000) : 0;
    dom_.setValue(jukebox.seek, core::js::numberToString(value));
  }
  setIfChanged(jukebox.playBtn, snap.playing ? "Ⅱ" : "▶");
  setAttr(jukebox.playBtn, "aria-label", t(snap.playing ? "jukeboxPause" : "jukeboxPlay"));
  setAttr(jukebox.playBtn, "aria-pressed", snap.playing ? "true" : "false");
  if (jukebox.panel) dom_.toggleClass(jukebox.panel, "playing", snap.playing);
  for (Element row : jukeboxRowsBuilt_.elements) {
    auto index = dom_.getAttribute(row, "data-index");
    if (!index) continue;
    const bool current = *index == std::to_string(snap.index);
    dom_.toggleClass(row, "active", current);
    dom_.setAttribute(row, "aria-current", current ? "true" : "false");
  }
  for (std::size_t i = 0; i < jukeboxBarsBuilt_.elements.size(); ++i) {
    double height = 0.12;
    if (snap.playing) {
      if (bands && bands->raw.size() >= 64) {
        const std::size_t bin = std::min<std::size_t>(63, static_cast<std::size_t>(std::floor(i / 30.0 * 64 * 0.7)));
        height = std::max(0.1, bands->raw[bin] / 255.0);
      } else {
        height = 0.22 + std::abs(std::sin(snap.currentTime * 4.2 + static_cast<double>(i) * 1.7)) * 0.52;
      }
    }
    const double rounded = core::js::round(height * 100) / 100;
    dom_.setStyle(jukeboxBarsBuilt_.elements[i], "transform", "scaleY(" + core::js::numberToString(rounded) + ")");
  }
}

void UIManager::setIfChanged(Element el, const std::string& text) {
  if (el && dom_.textContent(el) != text) dom_.setTextContent(el, text);
}

}  // namespace ui
