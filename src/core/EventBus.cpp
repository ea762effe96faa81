#include "core/EventBus.hpp"

#include <algorithm>

namespace core {

EventBus events;

std::shared_ptr<EventBus::Channel> EventBus::channel(std::string_view event) const {
  auto it = channels_.find(event);
  return it == channels_.end() ? nullptr : it->second;
}

EventBus::ListenerId EventBus::add(std::string_view event, std::function<void(const void*)> fn) {
  auto ch = channel(event);
  if (!ch) {
    ch = std::make_shared<Channel>();
    channels_.emplace(std::string(event), ch);
  }
  ListenerId id = nextId_++;
  ch->listeners.push_back(std::make_shared<Listener>(Listener{id, std::move(fn)}));
  return id;
}

Unsubscribe EventBus::on(std::string_view event, std::function<void()> callback) {
  ListenerId id = add(event, [cb = std::move(callback)](const void*) { cb(); });
  return [this, name = std::string(event), id] { off(name, id); };
}

void EventBus::off(std::string_view event, ListenerId id) {
  auto ch = channel(event);
  if (!ch) return;
  auto& list = ch->listeners;
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& l) { return l->id == id && !l->removed; });
  if (it == list.end()) return;
  // During an emission the slot stays (marked) so that the walk's indices hold.
  if (ch->emitting > 0) (*it)->removed = true;
  else list.erase(it);
}

void EventBus::emitRaw(std::string_view event, const void* payload) {
  auto ch = channel(event);
  if (!ch) return;
  struct Depth {
    Channel& c;
    explicit Depth(Channel& ch) : c(ch) { ++c.emitting; }
    ~Depth() {
      if (--c.emitting == 0) std::erase_if(c.listeners, [](const auto& l) { return l->removed; });
    }
  } depth(*ch);
  for (std::size_t i = 0; i < ch->listeners.size(); ++i) {
    std::shared_ptr<Listener> l = ch->listeners[i];
    if (!l->removed) l->fn(payload);
  }
}

void EventBus::clear() {
  for (auto& [name, ch] : channels_)
    for (auto& l : ch->listeners) l->removed = true;
  channels_.clear();
}

std::size_t EventBus::listenerCount(std::string_view event) const {
  auto ch = channel(event);
  if (!ch) return 0;
  return std::count_if(ch->listeners.begin(), ch->listeners.end(), [](const auto& l) { return !l->removed; });
}

void Subscriptions::release() {
  auto list = std::move(list_);
  list_.clear();
  for (auto& u : list) u();
}

}  // namespace core
