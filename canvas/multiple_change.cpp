/*
 * Bundles changes into one by passing calls on to its parts. incorporateChange is where parts are
 * added, and lastChange_ is the newest of them; naming, subsuming and finishing go to that part,
 * while undo and redo walk the whole list.
 */
#include "canvas/multiple_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MultipleChange, Change, 0)

MultipleChange::MultipleChange(QString name)
    : name_(std::move(name))
{
}

QString MultipleChange::changeName() const
{
    // An empty name passed to the constructor still counts as a name; only an unnamed change asks
    // its last part.
    if (name_)
        return *name_;
    return lastChange_ ? lastChange_->changeName() : QString();
}

void MultipleChange::undoChange()
{
    // A part that its start disabled (a deletion of nothing) did nothing.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        if (!(*it)->disabled())
            (*it)->undoChange();
    Change::undoChange();
}

void MultipleChange::redoChange()
{
    for (const std::shared_ptr<Change>& change : changes_)
        if (!change->disabled())
            change->redoChange();
    Change::redoChange();
}

bool MultipleChange::subsumeChange(Change& newer)
{
    return lastChange_ && lastChange_->subsumeChange(newer);
}

bool MultipleChange::incorporateChange(const std::shared_ptr<Change>& change)
{
    // The newest part is asked first, so a compound standing last gathers the following changes
    // itself.
    if (lastChange_ && lastChange_->incorporateChange(change))
        return true;
    changes_.push_back(change);
    lastChange_ = change;
    return true;
}

void MultipleChange::finishChange()
{
    if (lastChange_)
        lastChange_->finishChange();
}

} // namespace moldra
