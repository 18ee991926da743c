// Several link updates made together (a source saved with many links
// following it): while a batch is open, a destination may put off repainting
// what the updates changed until the outermost batch closes, so that
// overlapping areas are drawn once instead of once per link.
#pragma once

#include <functional>

namespace moldra {

class LinkUpdateBatch {
public:
    LinkUpdateBatch();
    // The outermost batch runs the work put off.
    ~LinkUpdateBatch();
    LinkUpdateBatch(const LinkUpdateBatch&) = delete;
    LinkUpdateBatch& operator=(const LinkUpdateBatch&) = delete;

    static bool isOpen();
    // Runs the work when the open batch closes; at once when none is open.
    static void whenClosed(std::function<void()> work);
};

} // namespace moldra
