/*
 * Each write compares the new value with the one remembered for that element and touches the page
 * only when they differ. The memory is updated after the page call, and the first write to an
 * element goes through because nothing is remembered yet. Null elements are refused before they
 * can get a cache entry.
 */
#include "ui/PageWrites.hpp"

namespace ui {

namespace {
// Text and markup share one slot; a marker keeps "<b>" as text apart from "<b>" as markup.
std::string asText(std::string_view v) { return "t" + std::string(v); }
std::string asHtml(const platform::SafeHtml& h) { return "h" + h.str(); }
}  // namespace

bool PageWrites::text(Element el, std::string_view value) {
  if (!el) return false;
  auto& seen = cache_[el];
  std::string key = asText(value);
  if (seen.text == key) return false;
  dom_.setTextContent(el, value);
  seen.text = std::move(key);
  return true;
}

bool PageWrites::html(Element el, const platform::SafeHtml& markup) {
  if (!el) return false;
  auto& seen = cache_[el];
  std::string key = asHtml(markup);
  if (seen.text == key) return false;
  dom_.setInnerHtml(el, markup);
  seen.text = std::move(key);
  return true;
}

bool PageWrites::cls(Element el, std::string_view name, bool on) {
  if (!el) return false;
  auto& classes = cache_[el].classes;
  // A class not yet seen counts as changed, so a first call with false still removes it from the
  // page.
  auto it = classes.find(name);
  if (it != classes.end() && it->second == on) return false;
  dom_.toggleClass(el, name, on);
  classes[std::string(name)] = on;
  return true;
}

bool PageWrites::style(Element el, std::string_view property, std::string_view value) {
  if (!el) return false;
  auto& styles = cache_[el].styles;
  auto it = styles.find(property);
  if (it != styles.end() && it->second == value) return false;
  dom_.setStyle(el, property, value);
  styles[std::string(property)] = std::string(value);
  return true;
}

void PageWrites::replayClass(Element el, std::string_view name) {
  if (!el) return;
  dom_.replayClass(el, name);
  // Remembered as on, so a later cls with false does write.
  cache_[el].classes[std::string(name)] = true;
}

}  // namespace ui
