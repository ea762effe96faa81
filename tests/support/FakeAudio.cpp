#include "support/FakeAudio.hpp"

#include <algorithm>
#include <utility>

namespace fakes {

platform::MediaId FakeMedia::create(std::string_view src, platform::MediaListeners listeners) {
  int id = next_++;
  Element e;
  e.src = src;
  e.listeners = std::move(listeners);
  elements[id] = std::move(e);
  return id;
}

void FakeMedia::play(platform::MediaId id, std::function<void(bool)> settled) {
  ++elements.at(id).playRequests;
  if (deferPlays) {
    pendingPlays_.push_back({id, std::move(settled)});
    return;
  }
  if (allowPlay) elements.at(id).paused = false;
  settled(allowPlay);
}

void FakeMedia::settle(bool ok) {
  if (pendingPlays_.empty()) return;
  Pending p = std::move(pendingPlays_.front());
  pendingPlays_.pop_front();
  if (ok) elements.at(p.id).paused = false;
  p.settled(ok);
}

void FakeMedia::advance(double seconds) {
  std::vector<platform::MediaId> ended;
  for (auto& [id, e] : elements) {
    if (e.paused) continue;
    e.currentTime += seconds * e.rate;
    if (std::isfinite(e.duration) && e.currentTime >= e.duration) {
      if (e.loop) {
        e.currentTime = std::fmod(e.currentTime, e.duration);
      } else {
        e.currentTime = e.duration;
        e.paused = true;
        ended.push_back(id);
      }
    }
  }
  for (auto id : ended) fireEnded(id);
}

void FakeMedia::fireCanPlayThrough(platform::MediaId id) {
  auto& l = elements.at(id).listeners;
  if (l.canPlayThrough) std::exchange(l.canPlayThrough, nullptr)();
}

void FakeMedia::fireError(platform::MediaId id) {
  auto& l = elements.at(id).listeners;
  if (l.error) std::exchange(l.error, nullptr)();
}

void FakeMedia::fireEnded(platform::MediaId id) {
  auto fn = elements.at(id).listeners.ended;
  if (fn) fn();
}

platform::MediaId FakeMedia::bySrc(const std::string& src) const {
  for (const auto& [id, e] : elements)
    if (e.src == src) return id;
  return 0;
}

std::vector<platform::MediaId> FakeMedia::playing() const {
  std::vector<platform::MediaId> out;
  for (const auto& [id, e] : elements)
    if (!e.paused) out.push_back(id);
  return out;
}

platform::AudioNodeId FakeAudioGraph::add(Node node) {
  int id = next_++;
  nodes[id] = std::move(node);
  return id;
}

platform::AudioContextId FakeAudioGraph::createContext() {
  if (!available) return 0;
  int id = next_++;
  Context c;
  c.state = initialState;
  contexts[id] = c;
  contexts[id].destination = add(Node{"destination", id});
  return id;
}

void FakeAudioGraph::resume(platform::AudioContextId ctx, std::function<void(bool)> done) {
  ++resumeRequests;
  if (resumeSucceeds) contexts.at(ctx).state = "running";
  done(resumeSucceeds);
}

platform::AudioNodeId FakeAudioGraph::createGain(platform::AudioContextId ctx, double gain) {
  Node n{"gain", ctx};
  n.gain = gain;
  return add(n);
}

platform::AudioNodeId FakeAudioGraph::createMediaSource(platform::AudioContextId ctx, platform::MediaId media) {
  if (std::find(unroutable.begin(), unroutable.end(), media) != unroutable.end()) return 0;
  Node n{"source", ctx};
  n.media = media;
  return add(n);
}

platform::AudioNodeId FakeAudioGraph::createAnalyser(platform::AudioContextId ctx, int fftSize, double smoothing) {
  Node n{"analyser", ctx};
  n.fftSize = fftSize;
  n.smoothing = smoothing;
  return add(n);
}

void FakeAudioGraph::getByteFrequencyData(platform::AudioNodeId analyser, std::span<std::uint8_t> out) {
  auto it = spectra.find(analyser);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = it == spectra.end() || i >= 64 ? 0 : it->second[i];
}

platform::AudioNodeId FakeAudioGraph::analyserOf(platform::MediaId media) const {
  for (const auto& [from, to] : connections) {
    auto f = nodes.find(from);
    auto t = nodes.find(to);
    if (f != nodes.end() && t != nodes.end() && f->second.kind == "source" && f->second.media == media &&
        t->second.kind == "analyser")
      return to;
  }
  return 0;
}

std::size_t FakeAudioGraph::countNodes(const std::string& kind) const {
  return static_cast<std::size_t>(
      std::count_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.second.kind == kind; }));
}

}  // namespace fakes
