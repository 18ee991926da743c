/*
 * Checks how a change finds its undo list, registers with it and ends. Small responders, windows
 * and documents are wired together by hand, and a change is started either from the application's
 * windows or from a view. The document found becomes its changeManager; with none found the edit
 * still goes ahead but leaves no step. Set-up order matters, because the search takes place when
 * the change starts.
 */
#include "canvas/change.h"

#include "framework/change_manager.h"
#include "platform/application.h"
#include "platform/window.h"
#include "support/recording_change.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace moldra {
namespace {

using test::RecordingChange;

// A responder or delegate that answers the actions it is told to.
template <class Base>
class Answering : public Base {
public:
    // Adds the actions in `answers` to those the base class handles itself, so a test can switch
    // single actions on and off without hiding the built-in ones.
    bool respondsToAction(std::string_view action) const override
    {
        return answers.count(std::string(action)) || Base::respondsToAction(action);
    }
    std::set<std::string> answers;
};

// A view knows the window it lies in.
class View : public Answering<Responder> {
public:
    explicit View(Window* window = nullptr) : window_(window) { }
    Window* window() const override { return window_; }

private:
    Window* window_;
};

class Document : public ChangeManager { };

std::shared_ptr<RecordingChange> make(const char* name)
{
    return std::make_shared<RecordingChange>(QString::fromLatin1(name));
}

TEST(Change, WithoutAnUndoListTheEditGoesOnUnrecorded)
{
    // No application at all, then one whose windows have no undo list.
    auto change = make("Move");
    // Watches the change without owning it. Once the test drops its own pointer, the watch expires
    // only if nothing else has kept the change.
    std::weak_ptr<Change> watch = change;
    EXPECT_TRUE(change->startChange());
    EXPECT_TRUE(change->changeInProgress());
    EXPECT_FALSE(change->endChange());
    EXPECT_FALSE(change->changeInProgress());
    EXPECT_EQ(change->changeManager(), nullptr);
    change.reset();
    EXPECT_TRUE(watch.expired()) << "released by its maker";

    Application app;
    Window window;
    View view(&window);
    Answering<Object> delegate;
    window.makeFirstResponder(&view);
    window.setDelegate(&delegate);
    app.setKeyWindow(&window);
    app.setMainWindow(&window);
    auto second = make("Move");
    // This time a window with a delegate is found, but the delegate is no undo list. Starting
    // still succeeds, and ending reports that nothing was recorded.
    EXPECT_TRUE(second->startChangeIn(&view));
    EXPECT_FALSE(second->endChange());
    EXPECT_EQ(second->changeManager(), nullptr);
}

TEST(Change, StartRecordsAndEndSetsTheDoneState)
{
    Application app;
    Window window;
    Document doc;
    window.setDelegate(&doc);
    // No key window is set, so the document has to be reached through the main window.
    app.setMainWindow(&window);

    auto change = make("Move");
    EXPECT_EQ(change->changeFlags(), 0u);
    EXPECT_TRUE(change->startChange());
    // Comparing the whole flag word shows that no other flag is set: first in progress alone,
    // then, after the end, done alone.
    EXPECT_EQ(change->changeFlags(), Change::ChangeInProgressFlag);
    EXPECT_EQ(change->changeManager(), &doc);
    EXPECT_TRUE(change->endChange());
    EXPECT_EQ(change->changeFlags(), Change::HasBeenDoneFlag);
    doc.undoChange();
    EXPECT_FALSE(change->hasBeenDone());
    doc.redoChange();
    EXPECT_TRUE(change->hasBeenDone());
}

TEST(Change, MustBeHeldBySharedPointer)
{
    // Lives on the stack with no shared pointer owning it, so it could not be handed to an undo
    // list that shares it. The start must throw and leave the change not in progress.
    RecordingChange loose(QStringLiteral("Loose"));
    EXPECT_THROW(loose.startChange(), std::logic_error);
    EXPECT_FALSE(loose.changeInProgress());
}

TEST(Change, TheKeyWindowsDocumentComesBeforeTheMainWindows)
{
    Application app;
    Window key, main;
    Document keyDoc, mainDoc;
    key.setDelegate(&keyDoc);
    main.setDelegate(&mainDoc);
    app.setKeyWindow(&key);
    app.setMainWindow(&main);
    // The pointer returned by make is gone at the end of this statement, so the next line also
    // shows that the document keeps the running change alive.
    EXPECT_TRUE(make("A")->startChange());
    EXPECT_EQ(keyDoc.currentChange()->changeName(), "A");
    EXPECT_EQ(mainDoc.currentChange(), nullptr);
}

// startChangeIn a view finds the document of a window that is neither key
// nor main, through the view's window.
TEST(Change, FromAViewFindsTheDocumentOfItsWindow)
{
    Application app;
    Window front, back;
    Document frontless, doc;
    app.setKeyWindow(&front);  // no document anywhere in front
    // The chain runs from first to super to the back window and from there to its delegate. The
    // front window has no delegate, so the plain startChange further down finds no document.
    View first(&back), super(&back);
    first.setNextResponder(&super);
    super.setNextResponder(&back);
    back.makeFirstResponder(&first);
    back.setDelegate(&doc);

    auto change = make("Place");
    EXPECT_TRUE(change->startChangeIn(&first));
    EXPECT_EQ(change->changeManager(), &doc);
    EXPECT_TRUE(change->endChange());
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);

    auto plain = make("Plain");
    EXPECT_TRUE(plain->startChange()) << "without the view nothing is found";
    EXPECT_EQ(plain->changeManager(), nullptr);
    plain->endChange();
}

TEST(Change, TheSearchFromAViewStopsAtTheApplication)
{
    Answering<Application> app;
    Answering<Object> appDelegate;
    app.setDelegate(&appDelegate);
    Window window;
    Answering<Object> delegate;
    window.setDelegate(&delegate);
    View first(&window), last(&window);
    Answering<Window> windowInChain;
    first.setNextResponder(&last);
    window.makeFirstResponder(&first);
    RecordingChange probe(QStringLiteral("Probe"));
    const std::string action = "find:";

    // Points at a responder's set of answers, so that the loop can silence it after its turn.
    struct Step {
        std::set<std::string>* answers;
        Object* expected;
        const char* what;
    };
    // Each step silences the previous answer; the next in the order answers.
    std::vector<Step> steps = {
        { &first.answers, &first, "first responder" },
        { &last.answers, &last, "its next responder" },
        { &app.answers, &app, "a chain not ending at a window goes to the application" },
    };
    // All three answer at the start. Each pass expects the earliest one still answering and then
    // clears it: first, then last, then the application.
    for (auto& s : steps)
        s.answers->insert(action);
    for (auto& s : steps) {
        EXPECT_EQ(probe.calcTargetForActionIn(action, &first), s.expected) << s.what;
        s.answers->clear();
    }
    // Both delegates answer now while the responders and the application are silent. The chain
    // still ends at `last`, which is a view, so the result is null.
    appDelegate.answers.insert(action);
    delegate.answers.insert(action);
    EXPECT_EQ(probe.calcTargetForActionIn(action, &first), nullptr)
        << "neither the window's delegate after a view nor the application's delegate";

    // A chain that ends at the window goes on to its delegate.
    last.setNextResponder(&window);
    // With the window as the last link its delegate is reached. Without a view to start from there
    // is no target, even though both delegates still answer.
    EXPECT_EQ(probe.calcTargetForActionIn(action, &first), &delegate);
    EXPECT_EQ(probe.calcTargetForActionIn(action, nullptr), nullptr);
    // A view with no window and no next responder still gets as far as the application.
    View homeless;
    app.answers.insert(action);
    EXPECT_EQ(probe.calcTargetForActionIn(action, &homeless), &app);
}

TEST(Change, ARefusedChangeIsNotRecordedButTheEditGoesOn)
{
    Application app;
    Window window;
    Document doc;
    window.setDelegate(&doc);
    app.setKeyWindow(&window);

    auto outer = make("Outer");
    // The outer change stays open on purpose: while it is in progress the document refuses the
    // inner one.
    ASSERT_TRUE(outer->startChange());
    int edits = 0;
    auto inner = make("Inner");
    EXPECT_FALSE(inner->startChange());
    ++edits;  // callers perform the edit whatever startChange answered
    // Ending a refused change must be harmless: it answers false, has no manager, and leaves the
    // outer change free to end as the one recorded step.
    EXPECT_FALSE(inner->endChange());
    EXPECT_EQ(inner->changeManager(), nullptr);
    EXPECT_TRUE(outer->endChange());
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(doc.changeList().size(), 1u);
    EXPECT_EQ(doc.changeList()[0].get(), outer.get());
}

} // namespace
} // namespace moldra
