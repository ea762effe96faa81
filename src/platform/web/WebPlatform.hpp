/*
 * Declares the browser side of the platform interfaces, which callers reach through webPlatform().
 * The methods pass ids, numbers and text to the JavaScript libraries, and results that come later
 * return through extern "C" entry points that look up a stored callback by id. Those callbacks
 * live in maps inside the source files, not in these objects. Only the canvas backend and the
 * audio graph have data members of their own.
 */
#pragma once
// The platform interfaces on the browser, through the libraries in js/.
#include <functional>
#include <map>
#include <memory>

#include "platform/Platform.hpp"

namespace webplatform {

// Owns the main canvas and sends the recorded drawing commands of its canvases to the page.
class WebCanvasBackend : public platform::CanvasBackend {
 public:
  // Binds the page's canvas element with that id.
  explicit WebCanvasBackend(const char* canvasElementId);
  // Valid once the constructor has run, and for as long as the backend lives.
  platform::Canvas2D& mainCanvas() override { return *main_; }
  // The new canvas is built with a reference to this backend, so it should not outlive it.
  std::unique_ptr<platform::Canvas2D> createOffscreen(int width, int height) override;
  // Ignores canvasId: the font comes with the call, so no canvas state is needed.
  double measureText(int canvasId, std::string_view font, std::string_view text) override;

 protected:
  // Does nothing when the buffer is empty. Otherwise it sends the commands and the new strings,
  // then clears the buffer, so a second call in a row sends nothing.
  void replay() override;
  // Skips the main canvas, which belongs to the page.
  void release(int canvasId) override;

 private:
  // Created in the constructor, after the page's canvas has been bound and its size is known.
  std::unique_ptr<platform::Canvas2D> main_;
  // Scratch text for replay(), emptied at the start of each one that has commands to send; as a
  // member it can reuse its storage from frame to frame.
  std::string strings_;
};

// Holds no elements itself: an Element is a handle into the library's side, and copying it here
// copies only the number.
class WebDom : public platform::Dom {
 public:
  platform::Element getElementById(std::string_view id) override;
  platform::Element createElement(std::string_view tag) override;
  platform::Element body() override;
  platform::Element documentElement() override;
  // Root 0 searches the whole document. The result is a list of handles as they stood at the call,
  // not a live collection.
  std::vector<platform::Element> querySelectorAll(platform::Element root, std::string_view selector) override;
  void appendChild(platform::Element parent, platform::Element child) override;
  void removeElement(platform::Element el) override;
  void release(platform::Element el) override;
  bool contains(platform::Element ancestor, platform::Element el) override;
  void setTextContent(platform::Element el, std::string_view text) override;
  std::string textContent(platform::Element el) override;
  // Takes SafeHtml and not plain text, so markup has to be made into that type first; use
  // setTextContent() for ordinary strings.
  void setInnerHtml(platform::Element el, const platform::SafeHtml& html) override;
  void setAttribute(platform::Element el, std::string_view name, std::string_view value) override;
  void removeAttribute(platform::Element el, std::string_view name) override;
  // nullopt means the library returned no string, which is different from an empty value.
  std::optional<std::string> getAttribute(platform::Element el, std::string_view name) override;
  void addClass(platform::Element el, std::string_view cls) override;
  void removeClass(platform::Element el, std::string_view cls) override;
  // Sets the class to the given state instead of flipping it, so repeating a call with the same
  // flag changes nothing more.
  void toggleClass(platform::Element el, std::string_view cls, bool on) override;
  bool hasClass(platform::Element el, std::string_view cls) override;
  void setStyle(platform::Element el, std::string_view property, std::string_view value) override;
  std::string value(platform::Element el) override;
  void setValue(platform::Element el, std::string_view value) override;
  void setDisabled(platform::Element el, bool disabled) override;
  // Returns the id that removeEventListener() needs; the element alone is not enough to undo it.
  platform::ListenerId addEventListener(platform::Element el, std::string_view type, platform::DomListener listener,
                                        platform::ListenerOptions options) override;
  void removeEventListener(platform::ListenerId id) override;
  void click(platform::Element el) override;
  void dispatchInput(platform::Element el) override;
  void focus(platform::Element el) override;
  void scrollIntoView(platform::Element el) override;
  void scrollWithin(platform::Element box, platform::Element item) override;
  void forceLayout(platform::Element el) override;
  void replayClass(platform::Element el, std::string_view cls) override;
  // All four numbers start at 0 and are filled in by the library.
  platform::ElementRect boundingRect(platform::Element el) override;
  bool matchMedia(std::string_view query) override;
  void requestFullscreen(platform::Element el) override;
  void exitFullscreen() override;
  bool isFullscreen() override;
};

// Keeps no state in the object.
class WebWindow : public platform::Window {
 public:
  double innerWidth() override;
  double innerHeight() override;
  double devicePixelRatio() override;
  bool hasVisualViewport() override;
  // The default for options is declared on platform::Window only. A call through that interface
  // may leave them out, while a call on a WebWindow object must pass them.
  platform::ListenerId addEventListener(std::string_view type, platform::DomListener listener,
                                        platform::ListenerOptions options) override;
  void removeEventListener(platform::ListenerId id) override;
  void dispatchCustomEvent(std::string_view type, std::string_view detailJson) override;
  bool documentHidden() override;
  bool hasTouch() override;
  std::string locationSearch() override;
  std::string locationHostname() override;
  std::string locationProtocol() override;
  void navigate(std::string_view url) override;
  bool insideDesktopHost() override;
};

// Has no data members, so no value is cached in the object.
class WebStorage : public platform::Storage {
 public:
  std::optional<std::string> getItem(std::string_view key) override;
  bool setItem(std::string_view key, std::string_view value) override;
  bool removeItem(std::string_view key) override;
  std::vector<std::string> keys() override;
  bool copyItem(std::string_view from, std::string_view to) override;
  int removePrefixed(std::string_view prefix, std::string_view kept) override;
};

class WebClock : public platform::Clock {
 public:
  double now() override;
  double epochMs() override;
};

// Has no data members, so the timer ids and callbacks are not held in the object.
class WebTimers : public platform::Timers {
 public:
  platform::TimerId setTimeout(double ms, std::function<void()> callback) override;
  void clearTimeout(platform::TimerId id) override;
  platform::TimerId setInterval(double ms, std::function<void()> callback) override;
  void clearInterval(platform::TimerId id) override;
  platform::TimerId requestAnimationFrame(std::function<void(double)> callback) override;
  void cancelAnimationFrame(platform::TimerId id) override;
};

// The state is polled, not pushed: nothing is remembered between calls, so a caller that wants to
// see a button change must compare two results itself.
class WebGamepads : public platform::Gamepads {
 public:
  std::vector<platform::GamepadState> poll() override;
};

class WebHttp : public platform::Http {
 public:
  // done is kept until the answer arrives and then runs once. Failures come the same way, so it
  // has to look at ok, status and timedOut. Whatever it captures must still be alive by then.
  void request(platform::HttpRequest request, std::function<void(const platform::HttpResponse&)> done) override;
  // Gives an empty string when the library returns none, so check for that before using it as a
  // key.
  std::string randomKey() override;
};

class WebRandom : public platform::Random {
 public:
  double next() override;
};

// Start with createContext(), then create nodes in that context and connect them towards
// destination().
class WebAudioGraph : public platform::AudioGraph {
 public:
  // Returns 0 when the context can't be made, in which case no destination is recorded.
  platform::AudioContextId createContext() override;
  // Also answers "closed" when the library returns no state.
  std::string state(platform::AudioContextId ctx) override;
  // done receives whether the resume worked, and is dropped after that one call.
  void resume(platform::AudioContextId ctx, std::function<void(bool)> done) override;
  double currentTime(platform::AudioContextId ctx) override;
  double sampleRate(platform::AudioContextId ctx) override;
  double outputLatency(platform::AudioContextId ctx) override;
  double baseLatency(platform::AudioContextId ctx) override;
  // Looks only at the contexts recorded here, giving 0 for an unknown id.
  platform::AudioNodeId destination(platform::AudioContextId ctx) override;
  platform::AudioNodeId createGain(platform::AudioContextId ctx, double gain) override;
  void setGain(platform::AudioNodeId gain, double value) override;
  // Returns 0 on failure, as createAnalyser() does; createGain() has no such check and returns its
  // id in every case.
  platform::AudioNodeId createMediaSource(platform::AudioContextId ctx, platform::MediaId media) override;
  platform::AudioNodeId createAnalyser(platform::AudioContextId ctx, int fftSize, double smoothing) override;
  void connect(platform::AudioNodeId from, platform::AudioNodeId to) override;
  // The size of out decides how many bytes are asked for.
  void getByteFrequencyData(platform::AudioNodeId analyser, std::span<std::uint8_t> out) override;
  // Only queues the voice, copying its numbers, so the caller's struct need not outlive the call.
  void tone(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::ToneVoice& voice) override;
  void noise(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::NoiseVoice& voice) override;
  // Sends the queued tones and noises in the order they were added; with none queued it makes no
  // call to the library.
  void flush() override;
  void setAudioSessionType(std::string_view type) override;

 private:
  // Maps a context to its destination node, with an entry for each context that was created
  // successfully.
  std::map<platform::AudioContextId, platform::AudioNodeId> destinations_;
};

// Media ids come from a counter of their own, separate from audio node ids. To route an element
// through the audio graph, pass its id to createMediaSource() and use the node id that returns.
class WebMedia : public platform::Media {
 public:
  // Returns an id whether or not the source can be loaded; trouble is reported later through the
  // error listener.
  platform::MediaId create(std::string_view src, platform::MediaListeners listeners) override;
  void setLoop(platform::MediaId id, bool loop) override;
  void setPreload(platform::MediaId id, std::string_view preload) override;
  void setPreservesPitch(platform::MediaId id, bool preserve) override;
  void setVolume(platform::MediaId id, double volume) override;
  double volume(platform::MediaId id) override;
  void setPlaybackRate(platform::MediaId id, double rate) override;
  double playbackRate(platform::MediaId id) override;
  // settled belongs to this one call, not to the element, and gets true if the play request
  // succeeded.
  void play(platform::MediaId id, std::function<void(bool)> settled) override;
  void pause(platform::MediaId id) override;
  bool paused(platform::MediaId id) override;
  double currentTime(platform::MediaId id) override;
  void setCurrentTime(platform::MediaId id, double seconds) override;
  double duration(platform::MediaId id) override;
  // Takes no id: the value is not asked for per element.
  double startLag() override;
};

// The page's platform, built once on first use.
platform::Platform& webPlatform();

// Registry of listeners that js/input.js calls back by id (shared by the document and the window).
platform::ListenerId registerListener(platform::DomListener listener);
// Dropping an id that is not registered has no effect. This removes only the C++ side;
// removeEventListener() also tells the page to stop listening.
void unregisterListener(platform::ListenerId id);

}  // namespace webplatform
