#pragma once
// The functions of js/canvas.js.

extern "C" {
// Binds the page's canvas with that element id and writes its width and height; -1 when missing.
int kl_canvas_bind(const char* id, int* size);
int kl_canvas_create(int w, int h);
void kl_canvas_release(int id);
// How the engine charges a canvas copy: 0 by the pixels it draws, 1 by the call, 2 a stretched
// copy by its pixels and the others by the call (platform::CopyCharge's order).
int kl_canvas_copies_by_call();
double kl_canvas_measure(const char* font, const char* text);
// One frame of platform::CommandBuffer: its numbers, and the strings new since the last frame
// joined by '\0' (newCount of them); with restart the page first drops the strings it has.
void kl_canvas_replay(const double* data, int count, const char* strings, int stringsLen, int newCount, int restart);
}
