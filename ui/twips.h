#pragma once

namespace tovrin::ui {

// Layouts are given in twips, as designed. The Qt build converts them here at 96 dpi and
// lets Qt scale its pixels for the screen; the Win32 build converts at the screen's own
// dpi (ui/win32/common.cpp), since Windows scales nothing for a program that says it
// handles its dpi itself, as ours does in its manifest.
inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

}  // namespace tovrin::ui
