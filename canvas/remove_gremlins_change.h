// "Remove Stray Graphics": graphics too small to see or lying off the page,
// taken off the page and out of the groups that held them, as one step.
// A group's member is judged where it shows on the page (through the
// transforms of the groups around it), and a group that lost members is
// fitted round those that stay. Each removed graphic of the page keeps its
// place in the page list; each group that lost members keeps its member
// list and frame from before and after and the move its members took, so
// undo puts back the page and every group exactly, and the selection as it
// was.
#pragma once

#include "canvas/change.h"

#include "platform/geometry.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;
class Group;

class RemoveGremlinsChange : public Change {
    MOLDRA_OBJECT(RemoveGremlinsChange)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;
    // Whether a graphic is stray, given the rectangle it covers on the page.
    using StrayTest = std::function<bool(const Graphic&, const Rect& onPage)>;

    RemoveGremlinsChange() = default;
    explicit RemoveGremlinsChange(GraphicView* view);

    QString changeName() const override;
    // Removes the stray graphics (isGremlin) from the page and its groups,
    // telling each graphic that leaves the page; answers how many went
    // (a group emptied of its members counts too). Records what it did.
    int removeGremlins(const StrayTest& isGremlin);
    // What went, one line each: the graphic's title and where it was on
    // the page, in the order the clean-up took them.
    const QStringList& removedDescriptions() const { return descriptions_; }
    void undoChange() override;
    void redoChange() override;

private:
    struct Removed {
        std::shared_ptr<Graphic> graphic;
        std::size_t index;
    };
    struct Cleaned {
        std::shared_ptr<Group> group;
        GraphicList before;
        GraphicList after;
        // The frame before and after the fit, and the move the members
        // that stay took within it.
        Rect frameBefore;
        Rect frameAfter;
        Point shift;
    };
    // Cleans `list` (the page's, or a group's members) from its last graphic
    // to its first; `toPage` maps a rectangle of the list's coordinates onto
    // the page; answers the count.
    int clean(GraphicList& list, bool page, const std::function<Rect(const Rect&)>& toPage,
        const StrayTest& isGremlin);
    static void moveMembers(const GraphicList& members, Point by);
    void applyRemoval(GraphicView& view);
    void redisplay();

    QPointer<GraphicView> graphicView_;
    std::vector<Removed> removed_; // in page order, places before the removal
    std::vector<Cleaned> cleaned_; // inner groups before the groups round them
    QStringList descriptions_;
};

} // namespace moldra
