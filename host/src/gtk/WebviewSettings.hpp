#pragma once
// The web view's settings of the desktop host, shared with the web view benchmark so that it
// measures the page as the window runs it.
#include <webkit2/webkit2.h>

namespace kl::host {

// A new settings object (the caller owns its reference).
WebKitSettings* newWebviewSettings(bool developerTools);

// Called before the toolkit starts: where the machine has no GPU, the toolkit draws the window
// without OpenGL (a setting given by whoever started the program is kept).
void drawToolkitWithoutGlWhereNoGpu();

}  // namespace kl::host
