#pragma once
// Builds the fake document from real markup: elements with their nesting, ids, classes,
// attributes, values and text, so that the interface binds against the page it ships with.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FakeDom.hpp"

namespace uitest {

inline std::string readSourceFile(const std::string& relative) {
  std::ifstream in(std::string(KL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The entities the markup builder writes, and nothing else.
inline std::string decodeEntities(const std::string& s) {
  static const std::pair<const char*, char> ENTITIES[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool matched = false;
    if (s[i] == '&') {
      for (auto& [name, c] : ENTITIES) {
        std::string_view n(name);
        if (s.compare(i, n.size(), n) == 0) {
          out += c;
          i += n.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += s[i++];
  }
  return out;
}

// Parses `html` into `dom` under `root` (0: the document; <html> and <body> map onto the
// fake's own). Returns every element created, in document order.
inline std::vector<platform::Element> loadMarkup(fakes::FakeDom& dom, const std::string& html,
                                                 platform::Element root = 0) {
  static const std::vector<std::string> VOID = {"meta", "link", "img", "input", "br", "hr", "source"};
  std::vector<platform::Element> created;
  std::vector<std::pair<std::string, platform::Element>> stack;
  auto current = [&] { return stack.empty() ? (root ? root : dom.body()) : stack.back().second; };
  std::size_t i = 0;
  while (i < html.size()) {
    if (html.compare(i, 4, "<!--") == 0) {
      std::size_t end = html.find("-->", i);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() && html[i + 1] == '!') {
      i = html.find('>', i) + 1;
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() && html[i + 1] == '/') {
      std::size_t end = html.find('>', i);
      std::string tag = html.substr(i + 2, end - i - 2);
      for (std::size_t k = stack.size(); k-- > 0;)
        if (stack[k].first == tag) {
          stack.resize(k);
          break;
        }
      i = end + 1;
      continue;
    }
    if (html[i] == '<') {
      std::size_t end = i + 1;
      char quote = 0;
      while (end < html.size() && (quote || html[end] != '>')) {
        if (quote && html[end] == quote) quote = 0;
        else if (!quote && (html[end] == '"' || html[end] == '\'')) quote = html[end];
        ++end;
      }
      std::string inside = html.substr(i + 1, end - i - 1);
      bool selfClosing = !inside.empty() && inside.back() == '/';
      if (selfClosing) inside.pop_back();
      std::size_t p = 0;
      while (p < inside.size() && !std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
      std::string tag = inside.substr(0, p);
      platform::Element el;
      if (tag == "html") el = dom.documentElement();
      else if (tag == "body") el = dom.body();
      else {
        el = dom.createElement(tag);
        dom.appendChild(tag == "head" ? dom.documentElement() : current(), el);
        created.push_back(el);
      }
      // attributes
      while (p < inside.size()) {
        while (p < inside.size() && std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
        std::size_t nameStart = p;
        while (p < inside.size() && inside[p] != '=' && !std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
        std::string name = inside.substr(nameStart, p - nameStart);
        if (name.empty()) break;
        std::string value;
        if (p < inside.size() && inside[p] == '=') {
          ++p;
          char q = inside[p];
          std::size_t close = inside.find(q, p + 1);
          value = decodeEntities(inside.substr(p + 1, close - p - 1));
          p = close + 1;
        }
        auto& fe = dom.el(el);
        if (name == "id") fe.id = value;
        else if (name == "class") {
          std::istringstream cls(value);
          for (std::string c; cls >> c;) fe.classes.insert(c);
        } else {
          fe.attributes[name] = value;
          if (name == "value") fe.value = value;
          if (name == "disabled") fe.disabled = true;
        }
      }
      bool isVoid = selfClosing || std::find(VOID.begin(), VOID.end(), tag) != VOID.end();
      if (!isVoid) stack.emplace_back(tag, el);
      i = end + 1;
      continue;
    }
    std::size_t next = html.find('<', i);
    if (next == std::string::npos) next = html.size();
    std::string text = html.substr(i, next - i);
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) dom.el(current()).text += decodeEntities(text);
    i = next;
  }
  return created;
}

}  // namespace uitest
