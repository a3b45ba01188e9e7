#pragma once
// Outline drawing in whole pixels shared by the controls: boxes include both
// corners, lines leave out their end point, and whatever falls outside the
// surface is simply not seen.

#include <QColor>
#include <QPainter>

namespace velmora::surface {

inline constexpr QRgb White = 0xFFFFFF;
inline constexpr QRgb Black = 0x000000;
inline constexpr QRgb Grey = 0x808080;
inline constexpr QRgb LightGrey = 0xA0A0A0;
inline constexpr QRgb PaleGrey = 0xD0D0D0;
inline constexpr QRgb PalerGrey = 0xE0E0E0;
inline constexpr QRgb Blue = 0x0000FF;
inline constexpr QRgb Green = 0x00FF00;

// The outline of the box with the corners (x1, y1) and (x2, y2).
void box(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour);
// The box filled.
void filledBox(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour);
// A horizontal or vertical line from (x1, y1) up to, not including, (x2, y2).
void line(QPainter& p, int x1, int y1, int x2, int y2, QRgb colour);

} // namespace velmora::surface
