/*
 * Drives the undo list through changes that write their callbacks to a shared log, and compares
 * that log, the counts and the dirty state with what is expected. A change is started and ended,
 * finds the document through the application, and either becomes an undo step, joins an open
 * change, is subsumed by the last one or is refused. Weak pointers show when the list lets go of a
 * change. The last test forces states that the normal start and end calls do not produce, to reach
 * the consistency faults.
 */
#include "framework/change_manager.h"

#include "platform/application.h"
#include "platform/assertion.h"
#include "platform/menu_item.h"
#include "platform/window.h"
#include "support/recording_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace moldra {
namespace {

using test::EventLog;
using test::RecordingChange;

// Counts the hooks the manager calls after a change is done, undone or redone. The counters belong
// to this class and are not cleared by a reset of the list, so tests that reset compare them with
// a value taken before.
class Document : public ChangeManager {
public:
    void changeWasDone() override { ++done; }
    void changeWasUndone() override { ++undone; }
    void changeWasRedone() override { ++redone; }
    int done = 0, undone = 0, redone = 0;
};

// A document as its window's delegate, the window key and main: the changes
// find the document through the application's search.
class ChangeManagerTest : public ::testing::Test {
protected:
    ChangeManagerTest()
    {
        window.setDelegate(&doc);
        app.setKeyWindow(&window);
        app.setMainWindow(&window);
    }

    std::shared_ptr<RecordingChange> make(const char* name)
    {
        // Changes share one log, so the entries of different changes stand in the order in which
        // the calls came.
        return std::make_shared<RecordingChange>(QString::fromLatin1(name), &log);
    }
    // Starts and ends a change; answers whether it became an undo step.
    bool record(const std::shared_ptr<RecordingChange>& change)
    {
        // The answer of startChange is dropped here, since a refused change must also answer false
        // from endChange, and that is what the caller gets.
        change->startChange();
        return change->endChange();
    }
    bool record(const char* name) { return record(make(name)); }

    QString titleFor(const char* action, bool* enabled = nullptr)
    {
        // The question mark is a placeholder: if validation sets no title, it comes back and the
        // comparison with the expected title fails.
        MenuItem item(QStringLiteral("?"), action);
        const bool on = app.updateMenuItem(item);
        if (enabled)
            *enabled = on;
        return item.title();
    }

    Application app;
    Window window;
    Document doc;
    EventLog log;
};

TEST_F(ChangeManagerTest, RecordsUndoesAndRedoesInOrderWithHooks)
{
    ASSERT_TRUE(record("A"));
    ASSERT_TRUE(record("B"));
    // A starts with an empty list, so nothing is asked. When B starts, A as the last change is
    // first asked to subsume it, then finished, and only then does B save its state. B itself
    // stays unfinished until the undo below.
    EXPECT_EQ(log, (EventLog { "A:before", "A:after", "A:subsume?", "A:finish", "B:before", "B:after" }));
    EXPECT_EQ(doc.done, 2);
    log.clear();

    // Undo finishes the change first; the redo list then holds it.
    EXPECT_TRUE(app.sendAction("undoChange:", nullptr, nullptr));
    EXPECT_EQ(log, (EventLog { "B:finish", "B:undo" }));
    EXPECT_EQ(doc.lastChange()->changeName(), "A");
    EXPECT_EQ(doc.nextChange()->changeName(), "B");
    // The undone change has lost its done flag; the canRedo check relies on this and faults with
    // code 6 if the flag is still set.
    EXPECT_FALSE(doc.nextChange()->hasBeenDone());
    doc.undoChange();
    EXPECT_FALSE(doc.canUndo());
    EXPECT_EQ(doc.numberOfUndoneChanges(), 2);

    log.clear();
    doc.redoChange();
    doc.redoChange();
    EXPECT_EQ(log, (EventLog { "A:redo", "B:redo" }));
    EXPECT_FALSE(doc.canRedo());
    EXPECT_EQ(doc.lastChange()->changeName(), "B");
    // Undoing and redoing disable recording while they run, so a depth of zero shows that each
    // disable was matched by an enable.
    EXPECT_EQ(doc.changesDisabled(), 0);
    EXPECT_EQ((std::vector<int> { doc.done, doc.undone, doc.redone }), (std::vector<int> { 2, 2, 2 }));

    // The toggling command undoes while it can, then redoes.
    doc.undoOrRedoChange();
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    doc.undoOrRedoChange();
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    // Two undos have taken the count from 2 to 0, so canUndo now answers no and this third call
    // redoes A.
    doc.undoOrRedoChange();
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
}

TEST_F(ChangeManagerTest, ElevenChangesAfterASaveKeepTenAndStayDirty)
{
    doc.clean();
    // A weak pointer, so that watching the first change does not keep it alive; the local shared
    // pointer ends with its pass through the loop.
    std::weak_ptr<Change> oldest;
    for (int i = 0; i < 11; ++i) {
        auto change = make(QByteArray::number(i).constData());
        if (i == 0)
            oldest = change;
        ASSERT_TRUE(record(change));
    }
    EXPECT_EQ(doc.numberOfDoneChanges(), 10);
    // The eleventh change pushes out the oldest one, named 0, so the list now runs from 1 to 10.
    EXPECT_EQ(doc.changeList().front()->changeName(), "1");
    EXPECT_TRUE(oldest.expired()) << "the dropped step is released";

    int undos = 0;
    while (doc.canUndo()) {
        doc.undoChange();
        ++undos;
    }
    EXPECT_EQ(undos, 10);
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    // The done count is 0 again, just as it was at the save, but the effect of the dropped change
    // 0 is still in the document. Comparing counts alone would wrongly report a clean document.
    EXPECT_TRUE(doc.isDirty()) << "the saved state cannot be reached any more";
}

TEST_F(ChangeManagerTest, ANewChangeThatDropsTheSavedStateKeepsTheDocumentDirty)
{
    record("A");
    record("B");
    record("C");
    doc.clean();
    EXPECT_FALSE(doc.isDirty());
    std::weak_ptr<Change> c = doc.changeList().back();
    doc.undoChange();
    doc.undoChange();
    // The save was made with A, B and C done. After two undos only A is done, and recording D
    // drops B and C, so the saved state can no longer be reached by redoing.
    ASSERT_TRUE(record("D"));
    EXPECT_EQ(doc.numberOfUndoneChanges(), 0);
    EXPECT_FALSE(doc.canRedo());
    EXPECT_TRUE(c.expired()) << "the redo list is released";
    EXPECT_TRUE(doc.isDirty());
    // Back at the saved count of done changes, but not at the saved state.
    record("E");
    // The done changes are now A, D and E: three as at the save, but a different three.
    EXPECT_EQ(doc.numberOfDoneChanges(), 3);
    EXPECT_TRUE(doc.isDirty());
    doc.undoChange();
    doc.undoChange();
    EXPECT_TRUE(doc.isDirty());

    // A redo list below the saved state is dropped without losing it.
    doc.reset();
    record("A");
    record("B");
    doc.undoChange();
    // Saved with A done and B on the redo side. C then replaces B, and undoing C leads back to A
    // alone, which is the saved state, so that position has to survive the dropping of B.
    doc.clean();
    record("C");
    doc.undoChange();
    EXPECT_FALSE(doc.isDirty());
}

TEST_F(ChangeManagerTest, UndoAndRedoBackToTheSavedStateIsClean)
{
    record("A");
    record("B");
    doc.clean();
    doc.undoChange();
    EXPECT_TRUE(doc.isDirty());
    doc.redoChange();
    EXPECT_FALSE(doc.isDirty());

    doc.dirty();
    EXPECT_TRUE(doc.isDirty()) << "dirty: holds whatever the list holds";
    doc.undoChange();
    doc.redoChange();
    EXPECT_TRUE(doc.isDirty());
    // Saving clears the explicit dirty mark as well as moving the saved position to the present
    // one.
    doc.clean();
    EXPECT_FALSE(doc.isDirty());
}

TEST_F(ChangeManagerTest, DisablingNestsAndNeverGoesBelowZero)
{
    record("A");
    doc.disableChanges();
    // Sent as an action, the command must reach the same counter as the direct call, so the depth
    // becomes 2.
    app.sendAction("disableChanges:", nullptr, nullptr);
    EXPECT_EQ(doc.changesDisabled(), 2);

    auto b = make("B");
    EXPECT_FALSE(b->startChange());
    EXPECT_TRUE(b->disabled());
    EXPECT_FALSE(b->endChange());
    doc.enableChanges();
    // One enable has brought the depth from 2 to 1, and recording is still refused until it
    // reaches 0.
    EXPECT_FALSE(record("C"));
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);

    app.sendAction("enableChanges:", nullptr, nullptr);
    doc.enableChanges();
    // The depth was already 0 after the action, so these two further calls must leave it there. A
    // negative depth would swallow a later disable.
    doc.enableChanges();
    EXPECT_EQ(doc.changesDisabled(), 0);
    EXPECT_TRUE(record("D"));
    // The entry for finishing D is not there yet; it comes when the next change starts or when D
    // is undone.
    EXPECT_EQ(log.back(), "D:after");
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:before"), 0) << "a refused change records nothing";
}

TEST_F(ChangeManagerTest, AChangeStartedInsideAnotherIsIncorporatedOrRefused)
{
    record("Last");
    auto outer = make("Outer");
    outer->incorporates = true;
    ASSERT_TRUE(outer->startChange());
    auto inner = make("Inner");
    log.clear();
    EXPECT_TRUE(inner->startChange());
    EXPECT_FALSE(inner->endChange());
    // While Outer is open it is the one asked about Inner, and the finished change Last is not
    // asked to subsume it. Inner still saves its state before and after, because Outer needs both
    // to undo its part.
    EXPECT_EQ(log, (EventLog { "Outer:incorporate?", "Inner:before", "Inner:after" }));
    // Inner ended without becoming a step of its own, which is why endChange answered false
    // although startChange had answered true.
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    EXPECT_EQ(doc.currentChange(), outer.get());
    EXPECT_TRUE(outer->endChange());
    EXPECT_EQ(doc.numberOfDoneChanges(), 2);
    std::weak_ptr<Change> kept = inner;
    inner.reset();
    EXPECT_FALSE(kept.expired()) << "the incorporating change keeps its part";

    auto refusing = make("Refusing");
    // This change keeps the default of not incorporating others, so the one started inside it is
    // disabled and the open change goes on undisturbed.
    ASSERT_TRUE(refusing->startChange());
    auto other = make("Other");
    EXPECT_FALSE(other->startChange());
    EXPECT_TRUE(other->disabled());
    EXPECT_FALSE(other->endChange());
    EXPECT_TRUE(refusing->endChange());
    EXPECT_EQ(doc.numberOfDoneChanges(), 3);
    EXPECT_EQ(doc.lastChange(), refusing.get());
}

TEST_F(ChangeManagerTest, TheLastChangeMaySubsumeANewOne)
{
    auto first = make("Move");
    first->subsumes = true;
    record(first);
    log.clear();
    auto again = make("Move again");
    EXPECT_FALSE(again->startChange());
    EXPECT_TRUE(again->disabled());
    EXPECT_FALSE(again->endChange());
    // The new change is dropped before it saves anything, and Move is left unfinished so that it
    // can take in further changes.
    EXPECT_EQ(log, (EventLog { "Move:subsume?" })) << "no finishChange, no saving";
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    // The hook ran for the first change only; a subsumed change does not count as done.
    EXPECT_EQ(doc.done, 1);

    // The answer is asked for anew at each start, so the same last change can now decline and
    // Other becomes a second step.
    first->subsumes = false;
    EXPECT_TRUE(record("Other"));
    EXPECT_EQ(doc.numberOfDoneChanges(), 2);
}

TEST_F(ChangeManagerTest, AChangeThatDisablesItselfIsNotRecordedAndLeavesTheListOpen)
{
    auto empty = make("Empty");
    empty->disableWhenSaving = true;
    // The change disables itself within startChange, so the start already answers false and the
    // list must not keep it as the current change.
    EXPECT_FALSE(empty->startChange());
    EXPECT_FALSE(empty->endChange());
    EXPECT_EQ(doc.currentChange(), nullptr);

    // Disabled during the edit, after the list had accepted it.
    auto join = make("Join");
    ASSERT_TRUE(join->startChange());
    join->disable();
    // The list took the change as current at its start, so the end has to free that place even
    // though nothing is recorded. Otherwise Next would be treated as started inside Join.
    EXPECT_FALSE(join->endChange());
    EXPECT_EQ(doc.currentChange(), nullptr);
    EXPECT_TRUE(record("Next")) << "later changes are still recorded";
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
}

TEST_F(ChangeManagerTest, MenuTitlesFollowTheList)
{
    struct Expect {
        const char* action;
        QString title;
        bool enabled;
    };
    auto check = [&](std::vector<Expect> expected, const char* when) {
        for (const auto& e : expected) {
            // Starts as false, and titleFor overwrites it with the answer of the validation.
            bool enabled = false;
            EXPECT_EQ(titleFor(e.action, &enabled), e.title) << when << " " << e.action;
            EXPECT_EQ(enabled, e.enabled) << when << " " << e.action;
        }
    };
    check({ { "undoOrRedoChange:", "Undo", false }, { "undoChange:", "Undo", false }, { "redoChange:", "Redo", false } },
        "empty");
    record("Move");
    check({ { "undoOrRedoChange:", "Undo Move", true }, { "undoChange:", "Undo Move", true },
              { "redoChange:", "Redo", false } },
        "after a change");
    doc.undoChange();
    // With nothing left to undo, the toggling item takes the title of the redo command, while the
    // plain undo item falls back to its bare title and is disabled.
    check({ { "undoOrRedoChange:", "Redo Move", true }, { "undoChange:", "Undo", false },
              { "redoChange:", "Redo Move", true } },
        "after undo");

    MenuItem other(QStringLiteral("Cut"), "cut:");
    // An action the manager does not handle stays enabled and keeps its title. The document is
    // asked directly here, without the application's search.
    EXPECT_TRUE(doc.validateMenuItem(other));
    EXPECT_EQ(other.title(), "Cut");
}

TEST_F(ChangeManagerTest, ResetEmptiesTheListAndClearsTheDisableDepth)
{
    record("A");
    record("B");
    doc.undoChange();
    doc.dirty();
    auto pending = make("Pending");
    pending->startChange();
    std::weak_ptr<Change> a = doc.changeList().front();
    // At this point there is a done change, a dirty mark, an open change and a disable depth of 1,
    // so the reset has something to clear in each of these.
    doc.disableChanges();
    doc.reset();
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    EXPECT_EQ(doc.numberOfUndoneChanges(), 0);
    EXPECT_EQ(doc.changesDisabled(), 0);
    EXPECT_EQ(doc.currentChange(), nullptr);
    EXPECT_FALSE(doc.isDirty());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());
    // The change itself still believes it is in progress, but the list no longer has it as
    // current, so its end must not add a step.
    EXPECT_FALSE(pending->endChange()) << "a change from before the reset is no step";
    EXPECT_TRUE(record("C"));
}

TEST_F(ChangeManagerTest, ChangesStartedWhileUndoingOrRedoingAreNotRecorded)
{
    auto edit = make("Edit");
    // Both start as true, so that a false below can come only from the refused inner change and
    // not from an edit that never ran.
    bool innerStarted = true, innerRecorded = true;
    auto modelEdit = [&] {
        auto inner = make("Inner");
        innerStarted = inner->startChange();
        innerRecorded = inner->endChange();
    };
    // Stands for model code that records its own changes whenever it is altered, also when an undo
    // alters it. Recording those would add steps to the list while it is being stepped through.
    edit->onUndo = modelEdit;
    record(edit);
    doc.undoChange();
    EXPECT_FALSE(innerStarted);
    EXPECT_FALSE(innerRecorded);
    innerStarted = innerRecorded = true;
    edit->onRedo = modelEdit;
    doc.redoChange();
    EXPECT_FALSE(innerStarted);
    EXPECT_FALSE(innerRecorded);
    // Only Edit is in the list, after one undo and one redo that each tried to add a change.
    EXPECT_EQ(doc.changeList().size(), 1u);
    EXPECT_EQ(doc.changesDisabled(), 0);
}

TEST_F(ChangeManagerTest, AFailingUndoLeavesRecordingEnabledAndAResetFromInsideIsSafe)
{
    auto failing = make("Failing");
    failing->onUndo = [] { throw std::runtime_error("cannot undo"); };
    record(failing);
    EXPECT_THROW(doc.undoChange(), std::runtime_error);
    // The undo disabled recording before it called the change, and the exception must not skip the
    // matching enable.
    EXPECT_EQ(doc.changesDisabled(), 0);

    doc.reset();
    auto resetting = make("Resetting");
    resetting->onUndo = [&] { doc.reset(); };
    record(resetting);
    std::weak_ptr<Change> held = resetting;
    // With the local pointer gone the list is the sole owner. The reset empties the list while
    // this change's undo is still running, so the change has to live until that call returns and
    // be released after it.
    resetting.reset();
    doc.undoChange();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    EXPECT_EQ(doc.numberOfUndoneChanges(), 0);
    // Covers both undos above: neither the one that threw nor the one that reset the list calls
    // the hook.
    EXPECT_EQ(doc.undone, 0);
}

// Each fault of the list's consistency checks, forced by a change in a state
// the protocol never produces by itself.
TEST_F(ChangeManagerTest, ConsistencyFaultsThrowAndLeaveTheOperationAtOnce)
{
    using F = std::uint32_t;
    const F done = Change::HasBeenDoneFlag, busy = Change::ChangeInProgressFlag, off = Change::DisabledFlag;
    struct Case {
        int code;
        const char* method;
        bool undoneFirst;  // force the next change (redo side) instead of the last
        F flags;           // forced flags; 0 with `misbehave` set means: let the change misbehave
        std::function<void(RecordingChange&)> misbehave;
    };
    // Codes 1 to 3 concern the last done change: still in progress, disabled, or not marked done.
    // Codes 4 to 6 concern the next undone one: in progress, disabled, or still marked done.
    const std::vector<Case> cases = {
        { 1, "canUndo", false, done | busy, {} },
        { 2, "canUndo", false, done | off, {} },
        { 3, "canUndo", false, 0, [](RecordingChange& c) { c.forgetsBaseRedo = true; } },
        { 4, "canRedo", true, busy, {} },
        { 5, "canRedo", true, off, {} },
        { 6, "canRedo", true, 0, [](RecordingChange& c) { c.forgetsBaseUndo = true; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        doc.reset();
        auto change = make("Bad");
        if (c.misbehave)
            c.misbehave(*change);
        record(change);
        if (c.code == 3) {
            // The change must go through an undo and a redo: it loses its done flag in the first,
            // does not get it back in the second, and so stands on the done side without the flag.
            doc.undoChange();
            doc.redoChange();  // forgets to set its done state
        } else if (c.undoneFirst) {
            doc.undoChange();
        }
        if (c.flags)
            change->forceFlags(c.flags);
        // Taken after the preparation, because the undo and redo there have already moved the
        // counts and called the hooks.
        const int doneBefore = doc.numberOfDoneChanges();
        const int hooksBefore = doc.undone + doc.redone;
        try {
            // Reaches both checks: canUndo is asked first, and where the only change has been
            // undone it answers no without a fault, so canRedo is asked next.
            doc.undoOrRedoChange();
            ADD_FAILURE() << "no fault";
        } catch (const InternalInconsistencyError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Fault in Undo system: Code %1").arg(c.code));
            EXPECT_EQ(e.method(), c.method);
            EXPECT_EQ(e.source(), "ChangeManager");
            EXPECT_EQ(e.object(), &doc);
        }
        EXPECT_EQ(doc.numberOfDoneChanges(), doneBefore);
        EXPECT_EQ(doc.undone + doc.redone, hooksBefore);
    }

    // Codes 7 to 9: a change reporting its end in a state endChange never
    // leaves it in.
    const std::vector<std::pair<int, F>> ends = { { 7, done | busy }, { 8, done | off }, { 9, 0 } };
    for (auto [code, flags] : ends) {
        SCOPED_TRACE(code);
        // Also clears the current change which the previous pass left in place, as otherwise this
        // start would come inside that one.
        doc.reset();
        auto change = make("Bad");
        ASSERT_TRUE(change->startChange());
        change->forceFlags(flags);
        const int hooksBefore = doc.done;
        try {
            // Calls the manager directly, since endChange would set the flags itself and hide the
            // forced ones.
            doc.changeComplete(change);
            ADD_FAILURE() << "no fault";
        } catch (const InternalInconsistencyError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Fault in Undo system: Code %1").arg(code));
            EXPECT_EQ(e.method(), "changeComplete");
        }
        EXPECT_EQ(doc.numberOfDoneChanges(), 0);
        // The fault is raised before the manager gives up the current change or calls its hook, so
        // nothing has been altered.
        EXPECT_EQ(doc.currentChange(), change.get()) << "left at once";
        EXPECT_EQ(doc.done, hooksBefore);
    }
}

} // namespace
} // namespace moldra
