// The memory all decoded pictures of the process may hold together: every
// open document's bitmaps draw on one budget, a quarter of the machine's
// memory, so that a few small files that decode to huge pictures cannot run
// the machine out of memory and lose the other documents. A picture asks
// for its decoded bytes before it decodes and gives them back when it goes;
// one that does not fit is not decoded (it shows as a placeholder) and is
// counted, so that the document that holds it can say so.
#pragma once

#include <QtGlobal>

#include <mutex>

namespace moldra {

class DecodedPictureBudget {
public:
    static DecodedPictureBudget& shared();

    // A quarter of the machine's physical memory.
    static qint64 defaultLimit();
    qint64 limit() const;
    // Pictures already decoded keep their bytes when the limit falls.
    void setLimit(qint64 bytes);
    // The bytes decoded pictures hold now.
    qint64 inUse() const;

    // Takes `bytes` from the budget; false (and nothing taken, one refusal
    // more) when they do not fit.
    bool reserve(qint64 bytes);
    // Takes them even beyond the limit: pictures that already exist in
    // memory (made by the program) are counted, never refused.
    void charge(qint64 bytes);
    void release(qint64 bytes);
    // How many decodes the budget has refused since the program started:
    // the difference over a step is what that step could not decode.
    long long refusals() const;

private:
    DecodedPictureBudget();
    mutable std::mutex mutex_;
    qint64 limit_;
    qint64 inUse_ = 0;
    long long refusals_ = 0;
};

} // namespace moldra
