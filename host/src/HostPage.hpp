#pragma once
// What every webview back end needs to know about the page it carries, whatever the
// platform: its origin, where it starts, which navigations it may make, and the bridge.
#include <string>
#include <string_view>

namespace kl::host {

// "kestralume://kestralume.localhost"
std::string hostOrigin();
// "kestralume://kestralume.localhost/index.html"
std::string startUrl();
// scheme://host[:port] of an absolute URL; empty when it has none.
std::string originOf(std::string_view url);
// True for URLs of the host's own origin: the only place the window may navigate to, so a
// dropped file or a stray link never replaces the game.
bool isOwnOrigin(std::string_view url);

// The page global that tells the game it runs inside the desktop host.
inline constexpr std::string_view BRIDGE_GLOBAL = "__KESTRALUME_HOST__";
// The script injected at document start into the host's pages: defines the bridge as a
// frozen, read-only object { name, version, identifier }. It offers no command.
std::string bridgeScript();

}  // namespace kl::host
