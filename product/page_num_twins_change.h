// The twins a page-number marker's edit changed: the frame and text of the
// marker of every other page, as they were before the edit and as the edit
// left them. It rides along with the step that recorded the edit (a
// companion of that change), so one undo puts back the marker edited and
// every twin, and redo makes them all again; neither hands anything on to
// the twins, each marker is put back as it was.
#pragma once

#include "canvas/change.h"

#include "platform/geometry.h"

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <vector>

namespace moldra {

class GraphicView;
class PageNumText;

class PageNumTwinsChange : public Change {
    MOLDRA_OBJECT(PageNumTwinsChange)
public:
    PageNumTwinsChange() = default;
    // The twins of the marker `source`.
    explicit PageNumTwinsChange(const PageNumText* source);
    ~PageNumTwinsChange() override;

    const PageNumText* source() const { return source_; }
    // Keeps the twin's state before the edit; nothing for a twin kept
    // already (a later edit of the same step keeps the first state).
    void noteTwin(const std::shared_ptr<PageNumText>& twin, GraphicView* page);
    std::size_t twinCount() const { return twins_.size(); }

    void undoChange() override;
    void redoChange() override;

private:
    struct State {
        Rect bounds;
        QByteArray richText;
    };
    struct Twin {
        std::shared_ptr<PageNumText> marker;
        QPointer<GraphicView> page;
        State before;
        State after;
    };
    static State stateOf(const PageNumText& marker);
    // The marker takes the state; the page shows it where it is shown.
    static void put(Twin& twin, const State& state);

    const PageNumText* source_ = nullptr; // identity only
    std::vector<Twin> twins_;
};

} // namespace moldra
