#pragma once
// Positions given in twips become pixels at the screen's logical DPI
// (1440 twips per inch, so 15 twips per pixel at 96 DPI).

namespace velmora::twips {

// Twips per pixel across and down; 15 when no screen is known.
int perPixelX();
int perPixelY();

// Twips to whole pixels, the remainder dropped.
int toPixelsX(int twips);
int toPixelsY(int twips);
// Pixels to twips.
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

} // namespace velmora::twips
