/*
 * Counts the bytes of decoded pictures against one limit for the process. One mutex guards all the
 * figures, so reserve's test and its addition are a single step to other threads.
 */
#include "platform/image_budget.h"

#include <unistd.h>

namespace moldra {

DecodedPictureBudget& DecodedPictureBudget::shared()
{
    static DecodedPictureBudget budget;
    return budget;
}

qint64 DecodedPictureBudget::defaultLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // A machine that does not say: 1 GB.
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    return qint64(pages) * qint64(pageSize) / 4;
}

DecodedPictureBudget::DecodedPictureBudget()
    : limit_(defaultLimit())
{
}

qint64 DecodedPictureBudget::limit() const
{
    std::lock_guard lock(mutex_);
    return limit_;
}

void DecodedPictureBudget::setLimit(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    limit_ = bytes;
}

qint64 DecodedPictureBudget::inUse() const
{
    std::lock_guard lock(mutex_);
    return inUse_;
}

bool DecodedPictureBudget::reserve(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    // The room left is negative once charge or a lowered limit has put the use above the limit:
    // with 100 allowed and 120 held it is -20, and even 1 byte is refused.
    if (bytes > limit_ - inUse_) {
        ++refusals_;
        return false;
    }
    inUse_ += bytes;
    return true;
}

void DecodedPictureBudget::charge(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    inUse_ += bytes;
}

void DecodedPictureBudget::release(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    // The amount must equal what was reserved or charged, or the count drifts.
    inUse_ -= bytes;
}

long long DecodedPictureBudget::refusals() const
{
    std::lock_guard lock(mutex_);
    return refusals_;
}

} // namespace moldra
