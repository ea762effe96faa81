// The menu's jukebox: the catalogue of the music, its transport and its playlist.
#include "ui/JukeboxScreen.hpp"

#include <cmath>
#include <cstdio>

#include "audio/MusicManager.hpp"
#include "core/JsSemantics.hpp"
#include "platform/Clock.hpp"
#include "platform/Timers.hpp"
#include "ui/TextCase.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {
// applySnapshot divides the bar index by the same 30 to spread the bars over the bins, so the two
// numbers change together.
constexpr int SPECTRUM_BARS = 30;
}  // namespace

// Pairs page ids with the members that hold their elements. The table is static because the
// returned span only points to it.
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

// NaN, infinite and negative times count as 0. Both parts are rounded down, so 125.9 gives 2
// minutes and 5 seconds; there is no hour part, so 3725 gives 62 minutes and 5 seconds.
std::string JukeboxScreen::formatTime(double seconds) {
  double s = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  const int minutes = static_cast<int>(std::floor(s / 60));
  const int rest = static_cast<int>(std::floor(std::fmod(s, 60)));
  return twoDigits(minutes) + ":" + twoDigits(rest);
}

std::size_t JukeboxScreen::availableCount() const { return music_ ? tracks_.size() : 3; }

// Call it once per screen: each call ends by starting its own chain of frames. music_ and tracks_
// are set first because renderTracks reads both.
void JukeboxScreen::bind(audio::MusicManager& music) {
  music_ = &music;
  tracks_ = music.getJukeboxTracks();
  setText(availability, t("jukeboxAvailable", {{"count", static_cast<double>(tracks_.size())}}));
  clearBuilt(bars_);
  if (spectrum) {
    dom().setInnerHtml(spectrum, SafeHtml());
    for (int i = 0; i < SPECTRUM_BARS; ++i) buildChild(bars_, spectrum, "span");
  }
  renderTracks();
  // The window's width is read only now
  if (panel && dom().matchMedia("(max-width: 820px)")) setCollapsed(true);
  listen(playBtn, "click", [this](DomEvent&) {
    if (music_) music_->toggleJukebox();
  });
  listen(prevBtn, "click", [this](DomEvent&) {
    if (music_) music_->jukeboxPrevious();
  });
  listen(nextBtn, "click", [this](DomEvent&) {
    if (music_) music_->jukeboxNext();
  });
  // The slider counts thousandths of the track, the scale applySnapshot writes: a value of 250
  // passes 0.25.
  listen(seek, "input", [this](DomEvent&) {
    if (music_) music_->seekJukebox(core::js::toNumber(dom().value(seek)) / 1000);
  });
  // While the slider has the focus, applySnapshot does not write its value, so the refresh can't
  // pull it away from the player.
  listen(seek, "focus", [this](DomEvent&) { seekFocused_ = true; });
  listen(seek, "blur", [this](DomEvent&) { seekFocused_ = false; });
  // The panel's "collapsed" class is the only record of the state, so the click reads it back and
  // inverts it.
  listen(collapseBtn, "click", [this](DomEvent&) { setCollapsed(!(panel && dom().hasClass(panel, "collapsed"))); });
  // One refresh now and then on every frame, for the page's life
  frame(0);
}

void JukeboxScreen::playAtNormalSpeed() {
  if (music_) music_->setPlaybackRate(1);
}

// The next frame is requested even when another layer shows, so the refresh resumes by itself once
// the menu is back. The callback holds this, so the screen must outlive the frames it requests.
void JukeboxScreen::frame(double) {
  if (nav().layer() == Layer::Menu) update();
  shell().timers.requestAnimationFrame([this](double now) { frame(now); });
}

// The label names what the next click will do, while aria-expanded tells the present state.
void JukeboxScreen::setCollapsed(bool collapsed) {
  if (!panel) return;
  dom().toggleClass(panel, "collapsed", collapsed);
  setText(collapseBtn, collapsed ? "⌄" : "⌃");
  setAttr(collapseBtn, "aria-expanded", collapsed ? "false" : "true");
  setAttr(collapseBtn, "aria-label", t(collapsed ? "jukeboxExpand" : "jukeboxCollapse"));
}

// Rebuilds the whole list from tracks_. The handles of the old rows are dropped along with the
// rows, so applySnapshot walks only the new ones.
void JukeboxScreen::renderTracks() {
  if (!music_ || !trackList) return;
  clearBuilt(rows_);
  dom().setInnerHtml(trackList, SafeHtml());
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const auto& track = tracks_[i];
    const std::string bpm = core::js::numberToString(track.bpm) + " BPM";
    Element row = buildChild(rows_, trackList, "button");
    dom().setAttribute(row, "type", "button");
    // The index counts from 0 and is the key by which applySnapshot finds the current row; the
    // number shown in the row counts from 1.
    dom().setAttribute(row, "data-index", std::to_string(i));
    dom().setAttribute(row, "aria-label", track.title + ", " + bpm);
    dom().setAttribute(row, "aria-current", "false");
    dom().setInnerHtml(
        row, SafeHtml::fill(R"(<span class="jukebox-track-index">{}</span><strong>{}</strong>)"
                            R"(<span>{}</span><span class="jukebox-track-bpm">{}</span>)",
                            {twoDigits(static_cast<int>(i) + 1), track.title, formatTime(track.duration), bpm}));
    // Each handler keeps its own copy of the index, as the loop variable is gone by the time of a
    // click.
    const int index = static_cast<int>(i);
    listenBuilt(rows_, row, "click", [this, index](DomEvent&) {
      if (music_) music_->selectJukeboxTrack(index, true);
    });
  }
}

// The bands are asked for only while music plays. applySnapshot gets a pointer to a local value,
// so it must not keep it after the call.
void JukeboxScreen::update() {
  if (!music_) return;
  const audio::JukeboxSnapshot snap = music_->getJukeboxSnapshot();
  std::optional<audio::MusicBands> bands;
  if (snap.playing) bands = music_->getBands(shell().clock.now() / 1000);
  applySnapshot(snap, bands ? &*bands : nullptr);
}

void JukeboxScreen::applySnapshot(const audio::JukeboxSnapshot& snap, const audio::MusicBands* bands) {
  // The snapshot's index counts from 0: index 4 is shown as track 5.
  const std::string number = twoDigits(snap.index + 1);
  setIfChanged(trackTitle, number + " — " + snap.title);
  // A tag that is neither Boss nor Menu gets the floor label.
  const char* badge = snap.tag == audio::TrackTag::Boss   ? "jukeboxBoss"
                      : snap.tag == audio::TrackTag::Menu ? "jukeboxMenu"
                                                          : "jukeboxFloor";
  setIfChanged(trackTag, t(badge));
  setIfChanged(counter, number + " / " + twoDigits(snap.count));
  setIfChanged(elapsed, formatTime(snap.currentTime));
  setIfChanged(duration, formatTime(snap.duration));
  // A slider under the player's hand is left alone
  if (seek && !seekFocused_) {
    // At 30 seconds of 120 the slider stands at 250. An unknown or zero duration puts it at 0 and
    // avoids the division.
    const double value = snap.duration > 0 ? core::js::round(snap.currentTime / snap.duration * 1000) : 0;
    dom().setValue(seek, core::js::numberToString(value));
  }
  setIfChanged(playBtn, snap.playing ? "Ⅱ" : "▶");
  setAttr(playBtn, "aria-label", t(snap.playing ? "jukeboxPause" : "jukeboxPlay"));
  setAttr(playBtn, "aria-pressed", snap.playing ? "true" : "false");
  if (panel) dom().toggleClass(panel, "playing", snap.playing);
  for (Element row : rows_.elements) {
    auto index = dom().getAttribute(row, "data-index");
    if (!index) continue;
    const bool current = *index == std::to_string(snap.index);
    dom().toggleClass(row, "active", current);
    dom().setAttribute(row, "aria-current", current ? "true" : "false");
  }
  for (std::size_t i = 0; i < bars_.elements.size(); ++i) {
    // The resting height, kept by all the bars while nothing plays.
    double height = 0.12;
    if (snap.playing) {
      if (bands && bands->raw.size() >= 64) {
        // The bars share the lowest 70% of the 64 bins: bar 0 reads bin 0 and bar 29 reads bin 43
        // (29 / 30 * 64 * 0.7 is about 43.3). The size check above keeps the index inside raw.
        const std::size_t bin = std::min<std::size_t>(63, static_cast<std::size_t>(std::floor(i / 30.0 * 64 * 0.7)));
        // A level of 0 to 255 becomes a scale of at most 1; the floor of 0.1 keeps a silent bar
        // visible.
        height = std::max(0.1, bands->raw[bin] / 255.0);
      } else {
        // With no usable bands the bars follow a sine of the playing time, between 0.22 and 0.74.
        // The 1.7 per bar shifts the phase, so neighbours don't move together.
        height = 0.22 + std::abs(std::sin(snap.currentTime * 4.2 + static_cast<double>(i) * 1.7)) * 0.52;
      }
    }
    // Two decimals are enough for the style: 128 / 255 becomes 0.5.
    const double rounded = core::js::round(height * 100) / 100;
    dom().setStyle(bars_.elements[i], "transform", "scaleY(" + core::js::numberToString(rounded) + ")");
  }
}

// Runs for several texts on each refresh, so it compares first and leaves the page alone when
// nothing changed.
void JukeboxScreen::setIfChanged(Element el, const std::string& text) {
  if (el && dom().textContent(el) != text) dom().setTextContent(el, text);
}

// Can run before bind, since availableCount answers without music. The texts that follow the
// playing track are left to the next applySnapshot.
void JukeboxScreen::applyLanguage() {
  if (title)
    dom().setInnerHtml(title, SafeHtml::fill("{} <span>// {}</span>", {t("jukeboxTitle"), t("jukeboxArchive")}));
  setText(availability, t("jukeboxAvailable", {{"count", static_cast<double>(availableCount())}}));
  setText(nowLabel, t("jukeboxNow"));
  setText(listLabel, t("jukeboxList"));
  if (collapseBtn) {
    const bool collapsed = panel && dom().hasClass(panel, "collapsed");
    setAttr(collapseBtn, "aria-label", t(collapsed ? "jukeboxExpand" : "jukeboxCollapse"));
  }
}

}  // namespace ui
