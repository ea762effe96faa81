#pragma once
// Markup that is safe to set on the page. Text only becomes markup through escape(), and
// literal templates only through the fill() builder, so a name from storage or the score
// service can never turn into elements.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// "&", "<", ">", the double quote and the apostrophe, in one pass.
std::string escapeHtml(std::string_view text);

class SafeHtml {
 public:
  SafeHtml() = default;
  // A markup literal written in the code.
  template <std::size_t N>
  static SafeHtml literal(const char (&markup)[N]) {
    return SafeHtml(std::string(markup, N - 1));
  }
  static SafeHtml escape(std::string_view text) { return SafeHtml(escapeHtml(text)); }

  // One argument of fill(): either markup already safe or text to escape.
  struct Arg {
    Arg(const SafeHtml& h) : value(h.str()) {}
    Arg(std::string_view text) : value(escapeHtml(text)) {}
    Arg(const std::string& text) : value(escapeHtml(text)) {}
    Arg(const char* text) : value(escapeHtml(text)) {}
    std::string value;
  };
  // Replaces each "{}" of the literal template, left to right, by the next argument.
  template <std::size_t N>
  static SafeHtml fill(const char (&tmpl)[N], std::initializer_list<Arg> args) {
    return fillImpl(std::string_view(tmpl, N - 1), args);
  }

  SafeHtml& operator+=(const SafeHtml& other) {
    html_ += other.html_;
    return *this;
  }
  friend SafeHtml operator+(SafeHtml a, const SafeHtml& b) { return a += b; }
  const std::string& str() const { return html_; }
  bool operator==(const SafeHtml& o) const { return html_ == o.html_; }

 private:
  explicit SafeHtml(std::string html) : html_(std::move(html)) {}
  static SafeHtml fillImpl(std::string_view tmpl, std::initializer_list<Arg> args);
  std::string html_;
};

}  // namespace platform
