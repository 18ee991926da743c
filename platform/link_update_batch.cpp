#include "platform/link_update_batch.h"

#include <utility>
#include <vector>

namespace moldra {

namespace {
int openBatches = 0;
std::vector<std::function<void()>> putOff;
} // namespace

LinkUpdateBatch::LinkUpdateBatch()
{
    ++openBatches;
}

LinkUpdateBatch::~LinkUpdateBatch()
{
    if (--openBatches > 0)
        return;
    // Work put off may open batches of its own: it runs at once then.
    const std::vector<std::function<void()>> work = std::exchange(putOff, {});
    for (const std::function<void()>& each : work)
        each();
}

bool LinkUpdateBatch::isOpen()
{
    return openBatches > 0;
}

void LinkUpdateBatch::whenClosed(std::function<void()> work)
{
    if (isOpen())
        putOff.push_back(std::move(work));
    else
        work();
}

} // namespace moldra
