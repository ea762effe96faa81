#pragma once
// The functions of js/input.js, and the entry point it calls back.

extern "C" {
// Listens on an element (handle 0: as kl_event_listen_window) under the C++ listener id.
void kl_event_listen(int h, const char* type, int id, int passive, int capture);
// Window-level events; "visibilitychange", "fullscreenchange" and "fullscreenerror" go to the document and
// "visualviewport:resize" to the visual viewport.
void kl_event_listen_window(const char* type, int id, int passive, int capture);
void kl_event_unlisten(int id);
// The pads as a JSON array (take it with webglue::takeString).
char* kl_gamepads_poll();

// Called by js/input.js for each event; returns 1 to prevent the default, | 2 to stop propagation.
int kl_dispatch_event(int listenerId, const char* eventJson);
}
