// JSON.parse for stored texts and page messages. Our own reader rather than the library's,
// because stored text is outside input and must behave as the page's own reading does:
// bounded nesting, linear time on wide records (the library's ordered container searches its
// members on every insert), overflowing numbers as infinities, lone surrogates kept as a
// replacement character instead of failing the whole text, duplicate keys as in JavaScript.
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Json.hpp"
#include "core/JsonReader.hpp"

namespace core::js {

namespace {

// Builds the value. The open containers' values (and records' keys) are the tails of two
// stacks shared by all, so that no container allocates until it is closed.
class Builder {  // NOLINT(bugprone-exception-escape): the library's values free without throwing
 public:
  void open(bool object) { frames_.push_back({object, values_.size(), keys_.size()}); }
  // The key is kept at once; add() takes it back when it repeats one of the record's.
  void key(std::string& text) { keys_.push_back(std::move(text)); }
  void text(std::string& text) { add(Json(std::move(text))); }
  void value(Json&& value) { add(std::move(value)); }

  void close() {
    const Frame f = frames_.back();
    frames_.pop_back();
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(f.values);
    Json made;
    if (!f.object) {
      made = Json::array();
      made.get_ref<Json::array_t&>().assign(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
    } else {
      made = Json::object();
      // Members are unique already: fill the ordered container directly, without its search.
      auto& members = static_cast<Json::object_t::Container&>(made.get_ref<Json::object_t&>());
      const std::size_t count = values_.size() - f.values;
      members.reserve(count);
      for (std::size_t m = 0; m < count; ++m)
        members.emplace_back(std::move(keys_[f.keys + m]), std::move(values_[f.values + m]));
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(f.keys), keys_.end());
      const std::size_t depth = frames_.size();
      if (depth < indexes_.size() && !indexes_[depth].empty()) indexes_[depth].clear();
    }
    values_.erase(first, values_.end());
    add(std::move(made));
  }

  Json take() { return std::move(result_); }

 private:
  struct Frame {
    bool object = false;
    std::size_t values = 0;
    std::size_t keys = 0;
  };

  // A record's keys are searched one by one up to this many members, then through an index.
  static constexpr std::size_t LINEAR_MEMBERS = 24;
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  // The member of the open record whose key is the last one read, or NONE when it is new.
  std::size_t repeated(const Frame& f) {
    const std::size_t count = keys_.size() - 1 - f.keys;
    const std::string& key = keys_.back();
    if (count < LINEAR_MEMBERS) {
      for (std::size_t m = 0; m < count; ++m)
        if (keys_[f.keys + m] == key) return m;
      return NONE;
    }
    // Wide records: one index per depth, filled with the members so far when first needed.
    const std::size_t depth = frames_.size() - 1;
    if (indexes_.size() <= depth) indexes_.resize(depth + 1);
    auto& index = indexes_[depth];
    if (index.empty())
      for (std::size_t m = 0; m < count; ++m) index.try_emplace(keys_[f.keys + m], m);
    auto [it, fresh] = index.try_emplace(key, count);
    return fresh ? NONE : it->second;
  }

  void add(Json&& value) {
    if (frames_.empty()) {
      result_ = std::move(value);
      return;
    }
    const Frame& f = frames_.back();
    if (f.object) {
      // A repeated key keeps its first place and takes the last value.
      if (const std::size_t m = repeated(f); m != NONE) {
        values_[f.values + m] = std::move(value);
        keys_.pop_back();
        return;
      }
    }
    values_.push_back(std::move(value));
  }

  std::vector<Frame> frames_;
  std::vector<Json> values_;
  std::vector<std::string> keys_;
  std::vector<std::unordered_map<std::string, std::size_t>> indexes_;
  Json result_;
};

// Notes the kind of the outermost value, the first one told.
class KindOf {
 public:
  void open(bool object) { note(object ? Json::value_t::object : Json::value_t::array); }
  void key(std::string&) {}
  void text(std::string&) { note(Json::value_t::string); }
  void value(Json&& value) { note(value.type()); }
  void close() {}

  Json::value_t kind = Json::value_t::null;

 private:
  void note(Json::value_t k) {
    if (!told_) kind = k;
    told_ = true;
  }
  bool told_ = false;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
  Builder builder;
  if (!JsonReader(text, builder).read()) return std::nullopt;
  return builder.take();
}

std::optional<Json::value_t> jsonKind(std::string_view text) {
  KindOf kind;
  if (!JsonReader(text, kind).read()) return std::nullopt;
  return kind.kind;
}

}  // namespace core::js
