#pragma once
// A screen group's binding tables: each handle is looked up once, by its id, or as the first
// match of a selector inside another element of the same group (for elements without an id).
#include <concepts>
#include <span>
#include <string_view>

#include "platform/Dom.hpp"

namespace ui {

template <class Group>
struct IdBinding {
  std::string_view id;
  platform::Element Group::*member;
};

template <class Group>
struct SelectorBinding {
  platform::Element Group::*parent;
  std::string_view selector;  // the first match inside the parent
  platform::Element Group::*member;
};

// Groups whose elements all have ids have no selector table.
template <class Group>
concept HasSelectorBindings = requires {
  { Group::selectorBindings() } -> std::same_as<std::span<const SelectorBinding<Group>>>;
};

}  // namespace ui
