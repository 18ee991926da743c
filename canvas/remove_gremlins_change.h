// "Remove Stray Graphics": graphics too small to see or lying off the page,
// taken off the page and out of the groups that held them, as one step.
// Each removed graphic of the page keeps its place in the page list; each
// group that lost members keeps its member list from before and after, so
// undo puts back the page and every group exactly, and the selection as it
// was.
#pragma once

#include "canvas/change.h"

#include <QPointer>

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

    RemoveGremlinsChange() = default;
    explicit RemoveGremlinsChange(GraphicView* view);

    QString changeName() const override;
    // Removes the stray graphics (isGremlin) from the page and its groups,
    // telling each graphic that leaves the page; answers how many went
    // (a group emptied of its members counts too). Records what it did.
    int removeGremlins(const std::function<bool(const Graphic&)>& isGremlin);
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
    };
    // Cleans `list` (the page's, or a group's members) from its last graphic
    // to its first; answers the count.
    int clean(GraphicList& list, bool page, const std::function<bool(const Graphic&)>& isGremlin);
    void applyRemoval(GraphicView& view);
    void redisplay();

    QPointer<GraphicView> graphicView_;
    std::vector<Removed> removed_; // in page order, places before the removal
    std::vector<Cleaned> cleaned_;
};

} // namespace moldra
