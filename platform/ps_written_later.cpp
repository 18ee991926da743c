/*
 * Scopes register themselves on a per-thread stack, where a drawing finds the innermost one for
 * its context and hands it writers. Each writer is recorded with the job's byte length at that
 * moment. Once the scope has been emptied, the parts' text is spliced into the job at those
 * offsets.
 */
#include "platform/ps_written_later.h"

#include <algorithm>

namespace moldra {

namespace {

// The scopes of this thread, innermost last: one thread's scope never takes
// what another thread draws.
std::vector<PSWritingLater*>& scopes()
{
    thread_local std::vector<PSWritingLater*> stack;
    return stack;
}

} // namespace

PSWritingLater::PSWritingLater(PSScreenContext& context)
    : context_(context)
{
    scopes().push_back(this);
}

PSWritingLater::~PSWritingLater()
{
    auto& stack = scopes();
    // Erases by value rather than popping, so scopes may end in any order.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

PSWritingLater* PSWritingLater::takingPartsOf(const PSContext& context)
{
    const auto& stack = scopes();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (&(*it)->context_ == &context)
            return context.usesAlpha() ? nullptr : *it;
    }
    return nullptr;
}

void PSWritingLater::leave(std::function<void(PSContext& into)> write)
{
    parts_.push_back(PSPartWrittenLater { context_.jobText().size(), std::move(write) });
}

std::vector<PSPartWrittenLater> PSWritingLater::takeParts()
{
    return std::exchange(parts_, {});
}

std::optional<QByteArray> PSWritingLater::written(const QByteArray& job, const std::vector<PSPartWrittenLater>& parts)
{
    QByteArray text;
    qsizetype from = 0;
    for (const PSPartWrittenLater& part : parts) {
        // Offsets must not decrease or pass the job's end: parts at 10 and 25 copy bytes 0 to 9,
        // then 10 to 24.
        text += QByteArrayView(job).sliced(from, part.at - from);
        PSScreenContext context;
        {
            PSContextScope scope(context);
            part.write(context);
        }
        if (context.usesAlpha())
            return std::nullopt;
        text += context.jobText();
        from = part.at;
    }
    text += QByteArrayView(job).sliced(from);
    return text;
}

} // namespace moldra
