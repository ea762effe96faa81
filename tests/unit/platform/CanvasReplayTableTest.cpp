// The page replays a frame by opcode number (js/canvas.js). Each of its cases names the
// platform::CanvasOp it stands for, so that inserting an opcode shows up here instead of as
// scrambled frames.
#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/CommandBuffer.hpp"
#include "support/PageLoader.hpp"

namespace {

using platform::CANVAS_OP_NAMES;

struct ReplayCase {
  int line = 0;
  std::string label;  // as written between `case` and `:`
  int value = -1;     // -1 when the label is not `N /* Name */`
  std::string name;
};

// From `{` at `open`, the offset just past its matching `}`; strings and comments are skipped.
std::size_t matchingBrace(const std::string& js, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < js.size(); ++i) {
    char c = js[i];
    if (c == '/' && i + 1 < js.size() && js[i + 1] == '/') {
      i = std::min(js.find('\n', i), js.size());
    } else if (c == '/' && i + 1 < js.size() && js[i + 1] == '*') {
      i = std::min(js.find("*/", i + 2), js.size()) + 1;
    } else if (c == '\'' || c == '"' || c == '`') {
      for (++i; i < js.size() && js[i] != c; ++i)
        if (js[i] == '\\') ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return js.size();
}

// The case labels of the kl_canvas_replay function in `js`, in order.
std::vector<ReplayCase> replayCases(const std::string& js) {
  std::vector<ReplayCase> out;
  std::size_t key = js.find("kl_canvas_replay:");
  if (key == std::string::npos) return out;
  std::size_t begin = js.find('{', key);
  if (begin == std::string::npos) return out;
  std::size_t end = matchingBrace(js, begin);
  static const std::regex CASE(R"(\bcase\b([^:]*):)");
  static const std::regex MARKED(R"(^\s*(\d+)\s*/\*\s*([A-Za-z_]\w*)\s*\*/\s*$)");
  for (auto it = std::sregex_iterator(js.begin() + begin, js.begin() + end, CASE); it != std::sregex_iterator(); ++it) {
    ReplayCase c;
    c.line = 1 + static_cast<int>(std::count(js.begin(), js.begin() + begin + it->position(), '\n'));
    c.label = (*it)[1].str();
    std::smatch m;
    if (std::regex_match(c.label, m, MARKED)) {
      c.value = std::stoi(m[1].str());
      c.name = m[2].str();
    }
    out.push_back(c);
  }
  return out;
}

// Everything that keeps the cases from being CANVAS_OP_NAMES exactly: one case per op, under
// its own number, and none besides.
std::vector<std::string> tableProblems(const std::vector<ReplayCase>& cases) {
  std::vector<std::string> out;
  std::map<std::string, int> seen;
  for (const ReplayCase& c : cases) {
    std::string where = "line " + std::to_string(c.line) + ": case" + c.label;
    if (c.name.empty()) {
      out.push_back(where + " names no CanvasOp");
      continue;
    }
    auto op = std::find_if(std::begin(CANVAS_OP_NAMES), std::end(CANVAS_OP_NAMES),
                           [&](const platform::CanvasOpName& e) { return e.name == c.name; });
    if (op == std::end(CANVAS_OP_NAMES)) {
      out.push_back(where + ": there is no CanvasOp::" + c.name);
      continue;
    }
    if (static_cast<int>(op->op) != c.value)
      out.push_back(where + ": CanvasOp::" + c.name + " is " + std::to_string(static_cast<int>(op->op)));
    ++seen[c.name];
  }
  for (const platform::CanvasOpName& e : CANVAS_OP_NAMES) {
    int n = seen[std::string(e.name)];
    if (n != 1) out.push_back("CanvasOp::" + std::string(e.name) + " has " + std::to_string(n) + " cases");
  }
  return out;
}

// A replay written straight from the table, as the page's should be.
std::string replayFromTable() {
  std::string js = "  kl_canvas_replay: function (d) {\n    switch (d[i++]) {\n";
  for (const platform::CanvasOpName& e : CANVAS_OP_NAMES)
    js += "      case " + std::to_string(static_cast<int>(e.op)) + " /* " + std::string(e.name) + " */: break;\n";
  js += "      default: throw new Error('canvas replay: bad opcode');\n    }\n  },\n";
  return js;
}

void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
  std::size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

std::string lineOf(const std::string& js, const std::string& marker) {
  std::size_t at = js.find(marker);
  std::size_t begin = js.rfind('\n', at) + 1;
  return js.substr(begin, js.find('\n', at) + 1 - begin);
}

TEST(CanvasReplayTable, ThePageReplaysEveryOpUnderItsOwnNumber) {
  std::vector<ReplayCase> cases = replayCases(uitest::readSourceFile("src/platform/web/js/canvas.js"));
  ASSERT_FALSE(cases.empty()) << "no kl_canvas_replay in src/platform/web/js/canvas.js";
  EXPECT_THAT(tableProblems(cases), testing::IsEmpty());
}

TEST(CanvasReplayTable, AReplayWrittenFromTheTableMatchesIt) {
  EXPECT_THAT(tableProblems(replayCases(replayFromTable())), testing::IsEmpty());
}

TEST(CanvasReplayTable, EachWayOfScramblingTheReplayIsReported) {
  struct Scramble {
    const char* what;
    void (*edit)(std::string& js);
    const char* reported;
  };
  const Scramble scrambles[] = {
      {"an op without its case", [](std::string& js) { replaceOnce(js, lineOf(js, "/* Save */"), ""); },
       "CanvasOp::Save has 0 cases"},
      {"an op under a shifted number",
       [](std::string& js) { replaceOnce(js, "case 4 /* SetTransform */", "case 5 /* SetTransform */"); },
       "CanvasOp::SetTransform is 4"},
      {"an op the enum lacks",
       [](std::string& js) {
         replaceOnce(js, "      default:", "      case 99 /* Sparkle */: break;\n      default:");
       },
       "there is no CanvasOp::Sparkle"},
      {"a case without a name", [](std::string& js) { replaceOnce(js, "case 7 /* Rotate */", "case 7"); },
       "case 7 names no CanvasOp"},
      {"an op twice",
       [](std::string& js) { replaceOnce(js, "      default:", lineOf(js, "/* Scale */") + "      default:"); },
       "CanvasOp::Scale has 2 cases"},
  };
  for (const Scramble& s : scrambles) {
    std::string js = replayFromTable();
    s.edit(js);
    EXPECT_THAT(tableProblems(replayCases(js)), testing::Contains(testing::HasSubstr(s.reported))) << s.what;
  }
}

TEST(CanvasReplayTable, CasesOutsideTheReplayAreNotItsOwn) {
  std::string js = "  kl_other: function (k) { switch (k) { case 1: return '}'; } },\n" + replayFromTable() +
                   "  kl_after: function (k) { switch (k) { case 2: return 0; } },\n";
  EXPECT_THAT(tableProblems(replayCases(js)), testing::IsEmpty());
}

}  // namespace
