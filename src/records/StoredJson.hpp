#pragma once
// The storage rules every record shares: read afresh, a missing or unreadable value is none,
// a change writes the whole value as compact JSON in one write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonFwd.hpp"

namespace platform {
class Storage;
}

namespace records {

using Json = core::js::Json;

// The text under the key as the storage gives it; none when it is missing.
std::optional<std::string> readStoredText(platform::Storage& storage, std::string_view key);

// What a reader found a stored text to hold: a list, a record, or anything else (another
// value, or no JSON).
enum class Shape { Other, List, Record };
Shape shapeOf(const std::optional<Json>& value);

template <typename Value>
class LastRead;

// The text a reader read last under a key, and its shape.
class ReadText {
 public:
  // The shape of the text read last, when `text` is that text.
  std::optional<Shape> shapeOf(std::string_view text) const {
    if (!text_ || !*text_ || **text_ != text) return std::nullopt;
    return shape_;
  }

 private:
  template <typename Value>
  friend class LastRead;
  std::optional<std::optional<std::string>> text_;
  Shape shape_ = Shape::Other;
};

// What a reader made of the text it read last under a key. Each get() takes the stored text
// afresh; while it is the text read last, the value made of it then is given again rather
// than read anew (a reader's value is a function of the text alone). The boards are read
// every second of a run, and one change reads its record more than once.
template <typename Value>
class LastRead : public ReadText {
 public:
  // make(text, shape) reads the text (none when the key holds none) and notes its shape.
  template <typename Make>
  const Value& get(platform::Storage& storage, std::string_view key, Make&& make) {
    std::optional<std::string> text = readStoredText(storage, key);
    if (!text_ || *text_ != text) {
      // Forgotten first: a reader that throws leaves nothing half made behind.
      text_.reset();
      shape_ = Shape::Other;
      value_ = make(text, shape_);
      text_.emplace(std::move(text));
    }
    return value_;
  }

 private:
  Value value_{};
};

// Writes the value; false when the storage refused it (full or blocked). Never throws.
// A stored text that cannot be read as a value of the same kind (not JSON, or a record where
// a list belongs) is first copied under backupKey(key); when that copy is refused nothing is
// written, so no text is ever lost to an overwrite. Where `read` read the stored text last,
// its shape tells whether the text is of the value's kind, without reading it again.
bool writeStored(platform::Storage& storage, std::string_view key, const Json& value, const ReadText* read = nullptr);
// The same for a list already written as compact JSON text.
bool writeStoredList(platform::Storage& storage, std::string_view key, std::string_view listText,
                     const ReadText* read = nullptr);
// A stored list of texts (ids), read without building the value: its items that are texts, in
// order; empty when the text is unreadable or no list.
std::vector<std::string> readTexts(std::string_view text, Shape& shape);
// Writes the texts as a list, as writeStored does.
bool writeStoredTexts(platform::Storage& storage, std::string_view key, const std::vector<std::string>& texts,
                      const ReadText* read = nullptr);
// Where writeStored keeps an unreadable text before writing over it.
std::string backupKey(std::string_view key);

// Typed reads of one member: a missing member, or one of another type, gives the default.
double numberOr(const Json& record, std::string_view member, double fallback);
int intOr(const Json& record, std::string_view member, int fallback);
// A finite number as intOr takes it: the whole part, held within int's range.
int wholeInt(double number);
std::string textOr(const Json& record, std::string_view member, std::string_view fallback = "");
bool boolOr(const Json& record, std::string_view member, bool fallback);

// The largest whole number a stored JSON number holds exactly (Number.MAX_SAFE_INTEGER).
inline constexpr std::int64_t MAX_EXACT_COUNT = (std::int64_t{1} << 53) - 1;
// A stored count (a balance): the whole part of a finite number, 0 when it is missing, of
// another type, negative or not finite, and at most MAX_EXACT_COUNT.
std::int64_t countOr0(const Json& record, std::string_view member);
// a + b, held within 0..MAX_EXACT_COUNT.
std::int64_t addCounts(std::int64_t a, std::int64_t b);

}  // namespace records
