#pragma once

// Lengths of the design: twips, 1/1440 inch, of which 15 make one pixel
// at 96 dots per inch.

namespace twips {

inline constexpr int kPerPixel = 15;

constexpr int FromPixels(int pixels)
{
    return pixels * kPerPixel;
}

// Nearest pixel, halves away from zero.
constexpr int ToPixels(int twips)
{
    return twips >= 0 ? (twips + kPerPixel / 2) / kPerPixel : -((-twips + kPerPixel / 2) / kPerPixel);
}

} // namespace twips
