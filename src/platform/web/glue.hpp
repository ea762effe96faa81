#pragma once
// The functions of glue.js, as C++ sees them. Strings returned as char* are malloc'ed by the
// glue; take them with takeString().
#include <optional>
#include <string>

extern "C" {
int kl_canvas_bind(const char* id, int* size);
int kl_canvas_create(int w, int h);
void kl_canvas_release(int id);
double kl_canvas_measure(const char* font, const char* text);
void kl_canvas_replay(const double* data, int count, const char* strings, int stringsLen);

int kl_dom_by_id(const char* id);
int kl_dom_special(int which);
int kl_dom_create(const char* tag);
int kl_dom_query(int root, const char* selector);
int kl_dom_query_get(int i);
void kl_dom_append(int parent, int child);
void kl_dom_remove(int h);
void kl_dom_release(int h);
void kl_dom_set_text(int h, const char* text);
char* kl_dom_get_text(int h);
void kl_dom_set_html(int h, const char* html);
void kl_dom_set_attr(int h, const char* name, const char* value);
void kl_dom_remove_attr(int h, const char* name);
char* kl_dom_get_attr(int h, const char* name);
int kl_dom_class(int h, const char* cls, int op);
void kl_dom_set_style(int h, const char* name, const char* value);
char* kl_dom_get_value(int h);
void kl_dom_set_value(int h, const char* value);
void kl_dom_set_disabled(int h, int on);
void kl_dom_listen(int h, const char* type, int id, int passive, int capture);
void kl_dom_unlisten(int id);
void kl_dom_click(int h);
void kl_dom_input(int h);
void kl_dom_focus(int h);
void kl_dom_scroll_into_view(int h);
void kl_dom_force_layout(int h);
void kl_dom_rect(int h, double* out);
int kl_dom_match_media(const char* query);
void kl_dom_fullscreen(int h);
void kl_dom_exit_fullscreen();

double kl_window_metric(int which);
char* kl_window_location(int which);
void kl_window_navigate(const char* url);
void kl_window_custom_event(const char* type, const char* detail);

char* kl_storage_get(const char* key);
int kl_storage_set(const char* key, const char* value);
int kl_storage_remove(const char* key);
char* kl_storage_keys();

double kl_now();
double kl_epoch_ms();
double kl_math_random();
void kl_timer_start(int id, double ms, int repeat);
void kl_timer_stop(int id);
void kl_frame_request(int id);

char* kl_gamepads_poll();
void kl_http_request(int id, const char* method, const char* url, const char* headers, const char* body,
                     double timeoutMs);

// Called by the glue.
int kl_dispatch_event(int listenerId, const char* eventJson);
void kl_fire_timer(int id);
void kl_fire_frame(int id, double timestamp);
void kl_http_done(int id, int status, int ok, const char* body, int timedOut);
}

namespace webglue {
// Takes ownership of a glue string (null for none).
std::optional<std::string> takeString(char* p);
}  // namespace webglue
