#include "windows/rounding.h"

#include <cmath>
#include <limits>

namespace moldra {

int roundHalfUp(float x)
{
    if (std::isnan(x))
        return 0;
    // In double, so that the half is added exactly.
    const double cut = std::trunc(double(x) + 0.5);
    if (cut >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (cut <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(cut);
}

} // namespace moldra
