#pragma once
// The functions of js/dom.js. Elements are handles, 0 for none; strings returned as char* are
// taken with webglue::takeString.

extern "C" {
int kl_dom_by_id(const char* id);
int kl_dom_body();
int kl_dom_document_element();
int kl_dom_create(const char* tag);
// Runs the query (root 0: the document) and returns the match count; kl_dom_query_get reads them.
int kl_dom_query(int root, const char* selector);
int kl_dom_query_get(int i);
void kl_dom_append(int parent, int child);
void kl_dom_remove(int h);
void kl_dom_release(int h);
int kl_dom_contains(int ancestor, int h);
void kl_dom_set_text(int h, const char* text);
char* kl_dom_get_text(int h);
void kl_dom_set_html(int h, const char* html);
void kl_dom_set_attr(int h, const char* name, const char* value);
void kl_dom_remove_attr(int h, const char* name);
char* kl_dom_get_attr(int h, const char* name);
void kl_dom_class_add(int h, const char* cls);
void kl_dom_class_remove(int h, const char* cls);
void kl_dom_class_toggle(int h, const char* cls, int on);
int kl_dom_class_contains(int h, const char* cls);
void kl_dom_set_style(int h, const char* name, const char* value);
char* kl_dom_get_value(int h);
void kl_dom_set_value(int h, const char* value);
void kl_dom_set_disabled(int h, int on);
void kl_dom_click(int h);
void kl_dom_input(int h);
void kl_dom_focus(int h);
void kl_dom_scroll_into_view(int h);
void kl_dom_scroll_within(int box, int item);
void kl_dom_force_layout(int h);
void kl_dom_replay_class(int h, const char* cls);
// Writes left, top, width, height.
void kl_dom_rect(int h, double* out);
int kl_dom_match_media(const char* query);
void kl_dom_fullscreen(int h);
void kl_dom_exit_fullscreen();
int kl_dom_is_fullscreen();
}
