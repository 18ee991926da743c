// The multiples of a movie's natural size a video snaps to.
#pragma once

namespace moldra {

// 0.125 up to 0.125, 0.25 up to 0.375, 0.5 up to 0.75, 1 up to 1.5, 2 up to
// 3, 4 up to 6, 8 up to 12, else 16.
inline float nearestPowerOfTwo(float x)
{
    if (x <= 0.125f)
        return 0.125f;
    if (x <= 0.375f)
        return 0.25f;
    if (x <= 0.75f)
        return 0.5f;
    if (x <= 1.5f)
        return 1;
    if (x <= 3)
        return 2;
    if (x <= 6)
        return 4;
    if (x <= 12)
        return 8;
    return 16;
}

} // namespace moldra
