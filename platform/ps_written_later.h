#pragma once

// Parts of a drawing's PostScript left to be written later, on any thread.
//
// A drawing that reads a graphic on one thread and paints what it read on
// another (PageRenderer::paintingOf) may leave the costly part of a
// graphic's PostScript (laying a text out) to the painting thread. While a
// PSWritingLater scope for a screen context lives on a thread, a drawing
// into that context may hand it a writer instead of writing the part: the
// writer holds copies of what it needs and nothing of the graphic, and
// writes the part into a fresh context when the job is put together.
//
// A part is written into a context of its own, so only a part that needs
// nothing of the context's state may be left: none is taken once the
// context has set a colour with alpha (colours written after would read
// that state), and a part that sets one itself makes the job refuse to be
// put together (see written), since what follows it was written without.

#include "platform/ps_context.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace moldra {

struct PSPartWrittenLater {
    // Where the part goes in the job's text: after its first `at` bytes.
    qsizetype at = 0;
    std::function<void(PSContext& into)> write;
};

class PSWritingLater {
public:
    explicit PSWritingLater(PSScreenContext& context);
    ~PSWritingLater();
    PSWritingLater(const PSWritingLater&) = delete;
    PSWritingLater& operator=(const PSWritingLater&) = delete;

    // The scope that takes parts of what is drawn into `context` on this
    // thread now; null when the part is to be written at once.
    static PSWritingLater* takingPartsOf(const PSContext& context);

    // Leaves `write` to write its part where the context's job ends now.
    void leave(std::function<void(PSContext& into)> write);
    // The parts left so far, in the order of the job; the scope holds none.
    std::vector<PSPartWrittenLater> takeParts();

    // The job with each part written in its place, on the calling thread;
    // none where a part set a colour with alpha.
    static std::optional<QByteArray> written(const QByteArray& job, const std::vector<PSPartWrittenLater>& parts);

private:
    PSScreenContext& context_;
    std::vector<PSPartWrittenLater> parts_;
};

} // namespace moldra
