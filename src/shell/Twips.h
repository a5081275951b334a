#pragma once

// Lengths of the design: twips, 1/1440 inch, of which 15 make one pixel
// at 96 dots per inch.

inline constexpr int kTwipsPerPixel = 15;

constexpr int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// Nearest pixel, halves away from zero.
constexpr int TwipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
