// The base of every undoable edit.
//
// The code that performs an edit makes the change, starts it, performs the
// edit and ends it:
//
//     auto change = std::make_shared<MoveGraphicsChange>(view, vector);
//     change->startChange();      // finds the undo list; the result only
//     ...perform the edit...      // says whether the edit will be recorded
//     change->endChange();
//
// Ownership: a change is always held by a std::shared_ptr (startChange
// refuses one that is not). The undo list keeps its own shared_ptr to every
// change it accepts and to the change in progress; a change in progress that
// incorporates another keeps that one if it wants it. The maker's pointer is
// therefore the only owner of a change that was not recorded, and dropping it
// after endChange releases the change; dropping it after a recorded change
// leaves the change to the list, which releases it when it drops the step.
#pragma once

#include "platform/object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace moldra {

class ChangeManager;
class Responder;

class Change : public Object {
    MOLDRA_OBJECT(Change)
public:
    // Bits of the flag word.
    enum : std::uint32_t {
        DisabledFlag = 1u << 0,         // will not be recorded
        HasBeenDoneFlag = 1u << 1,      // in its done state
        ChangeInProgressFlag = 1u << 2, // between start and end
    };

    Change() = default;
    ~Change() override;

    // startChangeIn(nullptr).
    virtual bool startChange();
    // Marks the change in progress and offers it to the undo list found for
    // the action "changeInProgress:" along the application's responder chain,
    // or from `view`'s window when the chain has none. Answers true when no
    // undo list was found (the edit goes on unrecorded) or when the list
    // accepted the change and it is not disabled; false otherwise.
    // Throws std::logic_error when the change is not held by a shared_ptr.
    virtual bool startChangeIn(Responder* view);
    // Answers true when the undo list recorded the change as a new step.
    virtual bool endChange();

    // The undo list that accepted the change, or none. Not owned: the list
    // outlives the changes it accepted.
    virtual ChangeManager* changeManager() const { return changeManager_; }

    virtual void disable() { changeFlags_ |= DisabledFlag; }
    virtual bool disabled() const { return changeFlags_ & DisabledFlag; }
    virtual bool hasBeenDone() const { return changeFlags_ & HasBeenDoneFlag; }
    virtual bool changeInProgress() const { return changeFlags_ & ChangeInProgressFlag; }
    std::uint32_t changeFlags() const { return changeFlags_; }

    // The localized name shown in the Undo and Redo menu items; empty here.
    virtual QString changeName() const;

    // Sent by the undo list when it accepts the change, before the edit.
    virtual void saveBeforeChange() { }
    // Sent by the undo list when the change ends.
    virtual void saveAfterChange() { }
    // Subclasses do their work, then call these, which keep the done state.
    virtual void undoChange() { changeFlags_ &= ~HasBeenDoneFlag; }
    virtual void redoChange() { changeFlags_ |= HasBeenDoneFlag; }
    // Asked of the last recorded change about a newer one: true when this
    // change absorbs it (consecutive like edits become one step).
    virtual bool subsumeChange(Change& newer);
    // Asked of the change in progress about one started meanwhile: true when
    // this change takes it over as a part of itself (and keeps `change` if it
    // needs it past its end).
    virtual bool incorporateChange(const std::shared_ptr<Change>& change);
    // Sent to the last recorded change before a newer one is recorded and
    // before it is undone.
    virtual void finishChange() { }

    // A change made by this one's edit that rides along with it: the undo
    // list undoes it right after this change and redoes it right after it
    // (the twins a page-number marker's edit moved). Kept with the change.
    void addCompanion(std::shared_ptr<Change> companion) { companions_.push_back(std::move(companion)); }
    const std::vector<std::shared_ptr<Change>>& companions() const { return companions_; }

    // The object answering `action` searched from `view`'s window: its first
    // responder and the next responders; after a window that ends the chain,
    // the window's delegate; then the application object, where the search
    // stops. None when nobody answers.
    virtual Object* calcTargetForActionIn(std::string_view action, Responder* view);

protected:
    // startChangeIn's second half: marks the change in progress and offers
    // it to `manager` (none: the edit goes on unrecorded). A change that
    // knows its undo list (a document's page records) starts here directly.
    bool startChangeInManager(ChangeManager* manager);

    std::uint32_t changeFlags_ = 0;

private:
    ChangeManager* changeManager_ = nullptr;
    std::vector<std::shared_ptr<Change>> companions_;
};

} // namespace moldra
