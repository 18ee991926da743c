/*
 * Keeps the undo and redo history as one vector: the done changes come first, the undone ones
 * follow, and numberOfDoneChanges_ marks the border. A change enters through changeInProgress,
 * which refuses it, hands it to the change already in progress or lets it start; changeComplete
 * then appends it. undoChange and redoChange replay the step beside the border and then move the
 * border. lastChange_ and nextChange_ are plain pointers to the steps on either side, owned by the
 * vector, so an edit of the vector must bring them and both counts up to date.
 */
#include "framework/change_manager.h"

#include "canvas/change.h"
#include "platform/assertion.h"
#include "platform/format.h"
#include "platform/menu_item.h"
#include "platform/string_table.h"

namespace moldra {

namespace {

void changeInProgressAction(Object& self, Object* sender)
{
    // Reached through performAction, whose answer cannot carry the result;
    // changes call changeInProgress directly once the search found the list.
    auto* change = dynamic_cast<Change*>(sender);
    if (!change)
        return;
    // Recording needs shared ownership; for a change that no shared pointer owns the lock gives
    // null, and the message is ignored.
    if (auto held = std::static_pointer_cast<Change>(change->weak_from_this().lock()))
        static_cast<ChangeManager&>(self).changeInProgress(held);
}

QString operationsText(const char* key)
{
    return localizedString(QStringLiteral("Operations"), QString::fromLatin1(key), QString());
}

// Recording stays disabled exactly as long as the change's undo or redo
// runs, also when it throws.
class ChangesDisabled {
public:
    explicit ChangesDisabled(ChangeManager& list) : list_(list) { list_.disableChanges(); }
    ~ChangesDisabled() { list_.enableChanges(); }
    ChangesDisabled(const ChangesDisabled&) = delete;
    ChangesDisabled& operator=(const ChangesDisabled&) = delete;

private:
    ChangeManager& list_;
};

// A depth rather than a flag, so the end of an inner replay leaves the outer one marked.
struct Replaying {
    explicit Replaying(int& depth) : depth(depth) { ++depth; }
    ~Replaying() { --depth; }
    int& depth;
};

} // namespace

MOLDRA_DEFINE_CLASS(ChangeManager, Responder, 0,
    info.addAction("undoChange:", actionOf(&ChangeManager::undoChange));
    info.addAction("redoChange:", actionOf(&ChangeManager::redoChange));
    info.addAction("undoOrRedoChange:", actionOf(&ChangeManager::undoOrRedoChange));
    info.addAction("disableChanges:", actionOf(&ChangeManager::disableChanges));
    info.addAction("enableChanges:", actionOf(&ChangeManager::enableChanges));
    info.addAction("changeInProgress:", changeInProgressAction);)

ChangeManager::ChangeManager()
{
    changeList_.reserve(maximumDoneChanges);
}

ChangeManager::~ChangeManager()
{
    reset();
}

// Each check passes its own code, so the number in the message points to the exact condition that
// failed.
void ChangeManager::fault(const char* method, int code) const
{
    handleFailure(method, this, "ChangeManager", QStringLiteral("Fault in Undo system: Code %1").arg(code));
}

bool ChangeManager::canUndo() const
{
    if (!lastChange_)
        return false;
    if (lastChange_->changeInProgress())
        fault("canUndo", 1);
    if (lastChange_->disabled())
        fault("canUndo", 2);
    if (!lastChange_->hasBeenDone())
        fault("canUndo", 3);
    return true;
}

bool ChangeManager::canRedo() const
{
    if (!nextChange_)
        return false;
    if (nextChange_->changeInProgress())
        fault("canRedo", 4);
    if (nextChange_->disabled())
        fault("canRedo", 5);
    if (nextChange_->hasBeenDone())
        fault("canRedo", 6);
    return true;
}

// Compares positions, so undoing or redoing back to the last clean point reads as clean again. The
// flag covers the cases where equal counts prove nothing.
bool ChangeManager::isDirty() const
{
    return numberOfDoneChanges_ != numberOfDoneChangesAtLastClean_ || someChangesForgotten_;
}

void ChangeManager::dirty(Object*)
{
    // No recorded step stands behind this, so undoing cannot take it back; clean and reset clear
    // it.
    someChangesForgotten_ = true;
}

void ChangeManager::clean(Object*)
{
    someChangesForgotten_ = false;
    numberOfDoneChangesAtLastClean_ = numberOfDoneChanges_;
}

void ChangeManager::reset(Object*)
{
    // Changes are released only once the list is consistent again, so that
    // whatever their release does meets an empty list.
    std::vector<std::shared_ptr<Change>> dropped;
    dropped.swap(changeList_);
    std::shared_ptr<Change> inProgress = std::move(changeInProgress_);
    changeInProgress_.reset();
    changeList_.reserve(maximumDoneChanges);
    lastChange_ = nullptr;
    nextChange_ = nullptr;
    numberOfDoneChanges_ = 0;
    numberOfUndoneChanges_ = 0;
    numberOfDoneChangesAtLastClean_ = 0;
    someChangesForgotten_ = false;
    changesDisabled_ = 0;
}

void ChangeManager::disableChanges(Object*)
{
    ++changesDisabled_;
}

void ChangeManager::enableChanges(Object*)
{
    // A reset during an undo or redo sets the count to 0 before ChangesDisabled calls this, so the
    // count must stop at 0 rather than go negative.
    if (changesDisabled_ > 0)
        --changesDisabled_;
}

void ChangeManager::undoOrRedoChange(Object* sender)
{
    // Redo comes only when nothing is left to undo: with 2 steps done, three calls undo, undo and
    // redo.
    if (canUndo())
        undoChange(sender);
    else if (canRedo())
        redoChange(sender);
}

// With 3 steps done and 2 undone, the step at index 2 is undone; afterwards the counts are 2 and
// 3, lastChange_ is index 1 and nextChange_ index 2. The border moves only after the work, so a
// throw leaves it where it was.
void ChangeManager::undoChange(Object*)
{
    if (!canUndo())
        return;
    // Held here: the change's own work may not pull it from under us.
    std::shared_ptr<Change> change = changeList_[numberOfDoneChanges_ - 1];
    change->finishChange();
    {
        ChangesDisabled off(*this);
        const Replaying replay(replaying_);
        change->undoChange();
        // Companions go last to first, the reverse of redoChange, so a later one that built on an
        // earlier one is taken back before it.
        const auto& companions = change->companions();
        for (auto it = companions.rbegin(); it != companions.rend(); ++it)
            (*it)->undoChange();
    }
    // The change's work emptied or rebuilt the list (a reset): there is no
    // step left to move.
    if (lastChange_ != change.get())
        return;
    nextChange_ = lastChange_;
    lastChange_ = nullptr;
    --numberOfDoneChanges_;
    ++numberOfUndoneChanges_;
    if (numberOfDoneChanges_ > 0)
        lastChange_ = changeList_[numberOfDoneChanges_ - 1].get();
    changeWasUndone();
}

void ChangeManager::redoChange(Object*)
{
    if (!canRedo())
        return;
    std::shared_ptr<Change> change = changeList_[numberOfDoneChanges_];
    {
        ChangesDisabled off(*this);
        const Replaying replay(replaying_);
        change->redoChange();
        for (const std::shared_ptr<Change>& companion : change->companions())
            companion->redoChange();
    }
    if (nextChange_ != change.get())
        return;
    lastChange_ = nextChange_;
    nextChange_ = nullptr;
    ++numberOfDoneChanges_;
    --numberOfUndoneChanges_;
    if (numberOfUndoneChanges_ > 0)
        nextChange_ = changeList_[numberOfDoneChanges_].get();
    changeWasRedone();
}

bool ChangeManager::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    if (action == "undoOrRedoChange:") {
        if (canUndo()) {
            updateMenuCellWith(item, stringWithFormat(operationsText("Undo %@"), lastChange_->changeName()));
            return true;
        }
        if (canRedo()) {
            updateMenuCellWith(item, stringWithFormat(operationsText("Redo %@"), nextChange_->changeName()));
            return true;
        }
        updateMenuCellWith(item, operationsText("Undo"));
        return false;
    }
    if (action == "undoChange:") {
        const bool can = canUndo();
        updateMenuCellWith(item, can ? stringWithFormat(operationsText("Undo %@"), lastChange_->changeName()) : operationsText("Undo"));
        return can;
    }
    if (action == "redoChange:") {
        const bool can = canRedo();
        updateMenuCellWith(item, can ? stringWithFormat(operationsText("Redo %@"), nextChange_->changeName()) : operationsText("Redo"));
        return can;
    }
    return true;
}

void ChangeManager::updateMenuCellWith(MenuItem& item, const QString& title)
{
    if (item.title() != title)
        item.setTitle(title);
}

// True means the change was told to save its state from before; false means it was null or has
// been disabled. A disabled change must not be brought to changeComplete, which faults on it.
bool ChangeManager::changeInProgress(const std::shared_ptr<Change>& change)
{
    if (!change)
        return false;
    if (changesDisabled_ > 0) {
        change->disable();
        return false;
    }
    if (changeInProgress_) {
        if (changeInProgress_->incorporateChange(change)) {
            change->saveBeforeChange();
            return true;
        }
        change->disable();
        return false;
    }
    if (lastChange_) {
        // The last step may absorb the new change, which then adds no step of its own. Otherwise
        // that step is finished before the new one saves its state.
        if (lastChange_->subsumeChange(*change)) {
            change->disable();
            return false;
        }
        lastChange_->finishChange();
    }
    change->saveBeforeChange();
    // A change can become disabled while saving; it is then not kept as the one in progress,
    // though the answer is still true.
    if (!change->disabled())
        changeInProgress_ = change;
    return true;
}

bool ChangeManager::changeComplete(const std::shared_ptr<Change>& change)
{
    if (!change)
        return false;
    if (change->changeInProgress())
        fault("changeComplete", 7);
    if (change->disabled())
        fault("changeComplete", 8);
    if (!change->hasBeenDone())
        fault("changeComplete", 9);

    if (change != changeInProgress_) {
        // Incorporated into the change in progress, which keeps it.
        change->saveAfterChange();
        return false;
    }

    // Dropped steps are released on return, when the list is whole again.
    std::vector<std::shared_ptr<Change>> dropped;
    // A new step ends the redo branch, so everything from index numberOfDoneChanges_ on is
    // dropped.
    if (numberOfUndoneChanges_ > 0) {
        if (numberOfDoneChanges_ == maximumDoneChanges)
            fault("changeComplete", 10);
        dropped.assign(changeList_.begin() + numberOfDoneChanges_, changeList_.end());
        changeList_.erase(changeList_.begin() + numberOfDoneChanges_, changeList_.end());
        nextChange_ = nullptr;
        numberOfUndoneChanges_ = 0;
        // The clean point lay in the dropped branch. Clean at 5 steps, then 2 undone and 2 new
        // ones done, the counts would match at 5 although the content differs; the flag keeps the
        // list dirty.
        if (numberOfDoneChangesAtLastClean_ > numberOfDoneChanges_)
            someChangesForgotten_ = true;
    }
    if (numberOfDoneChanges_ == maximumDoneChanges) {
        if (numberOfUndoneChanges_ != 0)
            fault("changeComplete", 11);
        if (nextChange_)
            fault("changeComplete", 12);
        // The oldest step makes room for the new one. The clean count is not shifted along with
        // it, so the flag must be set: isDirty then answers true whatever the counts, until the
        // next clean or reset.
        dropped.push_back(changeList_.front());
        changeList_.erase(changeList_.begin());
        --numberOfDoneChanges_;
        someChangesForgotten_ = true;
    }
    changeList_.push_back(change);
    ++numberOfDoneChanges_;
    lastChange_ = change.get();
    changeInProgress_.reset();
    change->saveAfterChange();
    changeWasDone();
    return true;
}

void ChangeManager::changeAbandoned(Change& change)
{
    // Compared by identity: abandoning a change other than the one in progress alters nothing
    // here.
    if (changeInProgress_.get() == &change)
        changeInProgress_.reset();
}

} // namespace moldra
