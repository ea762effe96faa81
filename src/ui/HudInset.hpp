#pragma once
// How far down the window the HUD's top panels reach: what the canvas draws at its top edge
// goes below them.
namespace ui {

class UIManager;

// The lowest bottom edge among the HUD block, the live rank panel and the buff list, counting
// those shown in the upper half of a window `viewHeight` high; 0 while none shows.
double hudTopInset(UIManager& ui, double viewHeight);

}  // namespace ui
