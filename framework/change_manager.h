// The undo list every document inherits.
//
// It records completed changes (at most ten), followed by the changes undone
// since, which Redo brings back in order. It does not look for changes: a
// change finds the list by sending "changeInProgress:" along the responder
// chain (a document is its window's delegate) and reports its end with
// changeComplete. The list also keeps the dirty state: the document differs
// from its last save when the number of done changes differs from the number
// at the last clean, or when the way back to that state was lost.
#pragma once

#include "platform/responder.h"

#include <QString>

#include <memory>
#include <vector>

namespace moldra {

class Change;
class MenuItem;

class ChangeManager : public Responder {
    MOLDRA_OBJECT(ChangeManager)
public:
    static constexpr int maximumDoneChanges = 10;

    ChangeManager();
    ~ChangeManager() override;

    bool canUndo() const;
    bool canRedo() const;

    bool isDirty() const;
    // The owner counts as changed whatever the list holds.
    virtual void dirty(Object* sender = nullptr);
    // The current state is the saved state.
    virtual void clean(Object* sender = nullptr);
    // Empties the list and forgets every state, the disable depth included.
    void reset(Object* sender = nullptr);

    // Nested: while the depth is above 0 no change is recorded.
    void disableChanges(Object* sender = nullptr);
    // Never below 0.
    void enableChanges(Object* sender = nullptr);

    void undoOrRedoChange(Object* sender = nullptr);
    // A step's companions (Change::addCompanion) are undone after it, the
    // last first, and redone after it in order.
    void undoChange(Object* sender = nullptr);
    void redoChange(Object* sender = nullptr);
    // True while a step is being undone or redone: edits made then put the
    // recorded state back and must not set off further edits.
    bool isReplaying() const { return replaying_ > 0; }

    // Titles and enables the items of "undoOrRedoChange:", "undoChange:" and
    // "redoChange:"; every other item is enabled and left alone.
    bool validateMenuItem(MenuItem& item) override;
    // Sets the title only when it differs, so an unchanged menu is not redrawn.
    void updateMenuCellWith(MenuItem& item, const QString& title);

    // A change asks to be recorded. Answers whether it was accepted (as the
    // change in progress or as a part of it).
    bool changeInProgress(const std::shared_ptr<Change>& change);
    // A change reports its end. Answers whether it became a new undo step.
    bool changeComplete(const std::shared_ptr<Change>& change);
    // A change this list accepted was disabled before its end: it is no
    // longer the change in progress.
    void changeAbandoned(Change& change);

    // Sent after a change was recorded, undone or redone; empty here.
    virtual void changeWasDone() { }
    virtual void changeWasUndone() { }
    virtual void changeWasRedone() { }

    // The state of the list, for the owner and for tests.
    int numberOfDoneChanges() const { return numberOfDoneChanges_; }
    int numberOfUndoneChanges() const { return numberOfUndoneChanges_; }
    int changesDisabled() const { return changesDisabled_; }
    Change* lastChange() const { return lastChange_; }
    Change* nextChange() const { return nextChange_; }
    Change* currentChange() const { return changeInProgress_.get(); }
    const std::vector<std::shared_ptr<Change>>& changeList() const { return changeList_; }

protected:
    // For subclasses; the list neither sets nor reads it.
    bool isFirstChangeAfterSave = false;

private:
    int replaying_ = 0;
    [[noreturn]] void fault(const char* method, int code) const;

    // Done changes, oldest first, then the undone ones in redo order.
    std::vector<std::shared_ptr<Change>> changeList_;
    Change* lastChange_ = nullptr; // element done - 1, or none
    Change* nextChange_ = nullptr; // element done, or none
    std::shared_ptr<Change> changeInProgress_;
    int numberOfDoneChanges_ = 0;
    int numberOfUndoneChanges_ = 0;
    int numberOfDoneChangesAtLastClean_ = 0;
    bool someChangesForgotten_ = false;
    int changesDisabled_ = 0;
};

} // namespace moldra
