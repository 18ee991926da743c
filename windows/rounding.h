// The Windows build's rounding to a whole number: add one half and cut
// toward zero. Halves go up (2.5 gives 3) and negative numbers toward zero
// (-1.6 gives -1), where the standard rounding takes halves to even.
#pragma once

namespace moldra {

// Numbers beyond the range of int give its nearest end; NaN gives 0.
int roundHalfUp(float x);

} // namespace moldra
