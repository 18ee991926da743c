/*
 * Counts the live scopes of each thread, so isActive() stays true until the outermost one ends.
 */
#include "canvas/eps_operation.h"

namespace moldra {

namespace {

thread_local int epsDepth = 0;

} // namespace

EPSOperationScope::EPSOperationScope()
{
    ++epsDepth;
}

EPSOperationScope::~EPSOperationScope()
{
    --epsDepth;
}

bool EPSOperationScope::isActive()
{
    return epsDepth > 0;
}

} // namespace moldra
