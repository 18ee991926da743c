// A plain shared library, no plug-in at all: the tool manager must refuse it
// without loading it.
#include <cstdlib>

namespace {

struct AbortOnLoad {
    AbortOnLoad() { std::abort(); }
};

AbortOnLoad abortOnLoad;

} // namespace
