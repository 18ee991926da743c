// The page canvas's operations that other code already calls and that later
// work builds. Until then each does nothing and answers failure or none,
// except where the answer is fixed already. An operation nothing calls yet
// is declared by the work that builds it.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"

namespace moldra {

} // namespace moldra
