#pragma once
// The game's one notification bus. Each event is a payload struct that names itself:
//
//   struct EnemyDied { static constexpr const char* name = "enemy:died"; std::shared_ptr<Enemy> enemy; };
//   auto unsub = events.on<EnemyDied>([](const EnemyDied& e) { ... });
//   events.emit(EnemyDied{enemy});
//
// Listeners run synchronously in subscription order. One removed during an emission before
// its turn is skipped; one added during it runs in it, last; a nested emission runs to its
// end before the outer one goes on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace probe {
struct Access;
}

namespace core {

using Unsubscribe = std::function<void()>;

class EventBus {
 public:
  using ListenerId = int;

  template <class E>
  Unsubscribe on(std::function<void(const E&)> callback) {
    ListenerId id = add(E::NAME, [cb = std::move(callback)](const void* p) { cb(*static_cast<const E*>(p)); });
    return [this, id] { off(E::NAME, id); };
  }
  // Subscribes by name alone, for listeners that read no payload field.
  Unsubscribe on(std::string_view event, std::function<void()> callback);

  void off(std::string_view event, ListenerId id);

  template <class E>
  void emit(const E& payload) {
    emitRaw(E::NAME, &payload);
  }
  template <class E>
  void emit() {
    const E payload{};
    emitRaw(E::NAME, &payload);
  }

  // Drops every subscription (tests start from an empty bus).
  void clear();

 private:
  friend struct probe::Access;
  std::size_t listenerCount(std::string_view event) const;
  struct Listener {
    ListenerId id;
    std::function<void(const void*)> fn;
    bool removed = false;
  };
  struct Channel {
    std::vector<std::shared_ptr<Listener>> listeners;
    int emitting = 0;
  };

  ListenerId add(std::string_view event, std::function<void(const void*)> fn);
  void emitRaw(std::string_view event, const void* payload);
  std::shared_ptr<Channel> channel(std::string_view event) const;

  std::map<std::string, std::shared_ptr<Channel>, std::less<>> channels_;
  ListenerId nextId_ = 1;
};

// The subscriptions of a per-run or per-floor system, released together in its dispose().
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { release(); }
  void add(Unsubscribe u) { list_.push_back(std::move(u)); }
  void release();

 private:
  std::vector<Unsubscribe> list_;
};

extern EventBus events;

}  // namespace core
