/*
 * Checks that plain text is escaped exactly once on its way into markup, while pieces already held
 * as SafeHtml pass through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/SafeHtml.hpp"

namespace {

using platform::SafeHtml;

TEST(SafeHtml, EscapesTheFiveMarkupCharactersInOnePass) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Replacing & after < would turn the fresh &lt; into &amp;lt;, which the mixed row would catch.
  const Case cases[] = {
      {"", ""},
      {"plain é", "plain é"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"&amp;", "&amp;amp;"},  // not idempotent on purpose
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::escapeHtml(c.in), c.out) << c.in;
}

TEST(SafeHtml, FillEscapesTextButKeepsMarkupArguments) {
  std::string name = "<script>x</script>";
  auto icon = SafeHtml::literal("<i class=\"icon\"></i>");
  // Arguments fill the placeholders from left to right: icon is already markup, while name is a
  // plain string and gets escaped.
  auto html = SafeHtml::fill("<li>{}<span>{}</span>{}</li>", {icon, name, "{}"});
  EXPECT_EQ(html.str(), "<li><i class=\"icon\"></i><span>&lt;script&gt;x&lt;/script&gt;</span>{}</li>");
  // too few arguments leave the rest of the template as written
  EXPECT_EQ(SafeHtml::fill("<b>{}</b>{}", {"a"}).str(), "<b>a</b>{}");
  EXPECT_EQ((SafeHtml::escape("<") + SafeHtml::literal("<br>")).str(), "&lt;<br>");
}

}  // namespace
