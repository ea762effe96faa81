#pragma once
// The top of the view that the HUD's panels cover, in CSS pixels: the off-screen arrows' frame
// starts below it, and a target under the panels counts as unseen. The game object sets it
// from the page on each running frame.
namespace objectives {

inline double indicatorTopInset = 0;

}  // namespace objectives
