#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Json.hpp"

namespace {

TEST(JsSemantics, NumberTextsReadBackAsTheSameDouble) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {3, "3"},
      {-0.0, "0"},
      {0.55, "0.55"},
      {-1.5, "-1.5"},
      {100, "100"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::nan(""), "NaN"},
      {2.0 / 3.0, "0.6666666666666666"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::js::numberToString(c.value), c.text) << c.text;
}

// The digits of v at the fewest significant digits that read back as v, found by trying every
// precision in turn, without trailing zeros.
std::string fewestDigits(double v) {
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string digits;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

// The significant digits of a number's text, without leading or trailing zeros.
std::string significantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e') break;
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

TEST(JsSemantics, NumberTextsTakeTheFewestDigitsThatReadBack) {
  std::vector<double> values;
  for (int i = 1; i < 2000; ++i) {
    values.push_back(i / 1000.0);
    values.push_back(i * 0.37);
    values.push_back(1.0 / i);
    values.push_back(std::sqrt(i) * 1e-9);
    values.push_back(i * 5e-324);  // subnormal
  }
  // doubles from all over the range, by their bits
  std::uint64_t bits = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 4000; ++i) {
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  for (double v : values) {
    const std::string text = core::js::numberToString(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(significantDigits(text), fewestDigits(std::fabs(v))) << text;
  }
}

TEST(JsSemantics, RoundGoesHalfUp) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{2.5, 3}, {-2.5, -2}, {0.49999999999999994, 0}, {-0.5, -0.0}, {1.4, 1}, {-1.6, -2}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(core::js::round(c.in), c.out) << c.in;
  EXPECT_TRUE(std::signbit(core::js::round(-0.4)));
  EXPECT_TRUE(std::isnan(core::js::round(std::nan(""))));
}

TEST(JsSemantics, NumberOfTextFollowsJavaScript) {
  struct Case {
    const char* in;
    double out;  // NaN checked separately
  };
  const Case cases[] = {{"", 0},
                        {"  ", 0},
                        {" 12 ", 12},
                        {"0.3", 0.3},
                        {".5", 0.5},
                        {"5.", 5},
                        {"-2e3", -2000},
                        {"+1", 1},
                        {"0x1f", 31},
                        {"0b101", 5},
                        {"0o17", 15},
                        {"Infinity", INFINITY},
                        {"-Infinity", -INFINITY},
                        {"\n\t7\r", 7},
                        {"\xC2\xA0"
                         "8",
                         8},
                        {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(core::js::toNumber(std::string_view(c.in)), c.out) << c.in;
  for (const char* bad : {"abc", "1,5", "1e", "e5", "inf", "nan", "0x", "-0x10", "1 2", "12px", "infinity", "."})
    EXPECT_TRUE(std::isnan(core::js::toNumber(std::string_view(bad)))) << bad;
}

TEST(JsSemantics, NumberOfStoredJsonValues) {
  auto num = [](const char* text) {
    auto v = core::js::parseJson(text);
    return core::js::toNumber(&*v);
  };
  EXPECT_EQ(num("null"), 0);
  EXPECT_EQ(num("true"), 1);
  EXPECT_EQ(num("\"\""), 0);
  EXPECT_EQ(num("\"4.5\""), 4.5);
  EXPECT_EQ(num("[]"), 0);
  EXPECT_EQ(num("[\"3\"]"), 3);
  EXPECT_TRUE(std::isnan(num("[1,2]")));
  EXPECT_TRUE(std::isnan(num("{}")));
  EXPECT_TRUE(std::isnan(core::js::toNumber(nullptr)));
}

TEST(JsSemantics, JsonReadNeverThrows) {
  for (const char* bad : {"", "{", "{'a':1}", "[1,]", "nul", "{\"a\":1}x", "\xff"})
    EXPECT_FALSE(core::js::parseJson(bad)) << bad;
  ASSERT_TRUE(core::js::parseJson(" {\"a\": [1, 2.5, \"x\"]} "));
  EXPECT_TRUE(core::js::parseJson("null")->is_null());
}

TEST(JsSemantics, JsonWriteKeepsMemberOrderAndJavaScriptNumbers) {
  core::js::Json j = core::js::Json::object();
  j["zeta"] = 1.0;
  j["alpha"] = 0.1 + 0.2;
  j["name"] = "a\"b\\c\n\x01é";
  j["list"] = core::js::Json::array({1, 2.5, nullptr, true});
  j["bad"] = std::nan("");
  j["nested"] = {{"b", 1}};
  EXPECT_EQ(
      core::js::stringify(j),
      R"({"zeta":1,"alpha":0.30000000000000004,"name":"a\"b\\c\n\u0001é","list":[1,2.5,null,true],"bad":null,"nested":{"b":1}})");
  // a read keeps the order it found
  auto back = core::js::parseJson(R"({"b":2,"a":1})");
  EXPECT_EQ(core::js::stringify(*back), R"({"b":2,"a":1})");
}

}  // namespace
