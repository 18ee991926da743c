#include "platform/application.h"
#include "platform/menu_item.h"
#include "platform/responder.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace moldra {
namespace {

// Any responder class whose answers are chosen per object and that records
// which object performed what.
template <class Base>
class Answering : public Base {
public:
    explicit Answering(std::string name = {}) : name(std::move(name)) { }

    // The set holds std::string without a transparent comparator, so the view is copied for the
    // lookup.
    bool respondsToAction(std::string_view action) const override { return answers.count(std::string(action)) > 0; }
    bool performAction(std::string_view action, Object* sender) override
    {
        // Refusing before recording keeps performed a list of accepted actions.
        if (!respondsToAction(action))
            return false;
        performed.push_back(std::string(action));
        lastSender = sender;
        return true;
    }
    // The verdict is independent of answers: an object may answer an action and still refuse the
    // item.
    bool validateMenuItem(MenuItem&) override { return validates; }

    std::string name;
    std::set<std::string> answers;
    std::vector<std::string> performed;
    // Not owned; tests just compare the address.
    Object* lastSender = nullptr;
    bool validates = true;
};

using View = Answering<Responder>;
using TestWindow = Answering<Window>;
using TestApp = Answering<Application>;
using Delegate = Answering<Object>;

// Two windows with a two-level responder chain each and a delegate, the
// application and its delegate: every place the search looks.
struct Desk {
    // Declared first so that the windows find it as the shared application when they are
    // constructed. Members are destroyed in reverse, so views and delegates go first, then the
    // windows, then the application.
    TestApp app;
    TestWindow key, main;
    View keyView, keySuper, mainView;
    Delegate keyDelegate, mainDelegate, appDelegate;

    Desk()
    {
        // The link is made by hand between the views alone. Nothing here ties keySuper to the
        // window, yet the search is expected to go on to key after it.
        keyView.setNextResponder(&keySuper);
        key.makeFirstResponder(&keyView);
        key.setDelegate(&keyDelegate);
        main.makeFirstResponder(&mainView);
        main.setDelegate(&mainDelegate);
        app.setDelegate(&appDelegate);
        app.setKeyWindow(&key);
        app.setMainWindow(&main);
    }
    // Every object in the order the search must try them.
    std::vector<std::set<std::string>*> answersInSearchOrder()
    {
        // Must match objectsInSearchOrder index by index, since tests silence entry i here and
        // expect object i + 1 there. The pointers are valid as long as the Desk.
        return { &keyView.answers, &keySuper.answers, &key.answers, &keyDelegate.answers, &mainView.answers,
            &main.answers, &mainDelegate.answers, &app.answers, &appDelegate.answers };
    }
    std::vector<Object*> objectsInSearchOrder()
    {
        return { &keyView, &keySuper, &key, &keyDelegate, &mainView, &main, &mainDelegate, &app, &appDelegate };
    }
};

TEST(Application, FirstMadeIsSharedUntilDestroyed)
{
    // Holds only if no Application from an earlier test is still alive.
    EXPECT_EQ(Application::shared(), nullptr);
    {
        Application first;
        Application second;
        EXPECT_EQ(Application::shared(), &first);
        Application::setShared(&second);
        EXPECT_EQ(Application::shared(), &second);
        // second is destroyed before first, so making first shared again means the shared
        // application is the last to go, and its destructor must clear the pointer.
        Application::setShared(&first);
    }
    EXPECT_EQ(Application::shared(), nullptr);
}

TEST(Application, SearchesKeyWindowThenMainWindowThenApplication)
{
    Desk desk;
    auto answers = desk.answersInSearchOrder();
    auto objects = desk.objectsInSearchOrder();
    for (auto* a : answers)
        a->insert("act:");
    // Silence one object after the other: each time the next one in the
    // order must be found, and objects that do not answer are skipped.
    for (size_t i = 0; i < objects.size(); ++i) {
        // At step 0 all nine answer and keyView wins; once it is cleared, step 1 must give
        // keySuper, and so on to appDelegate. After the last clear nobody is left, hence the null
        // below.
        EXPECT_EQ(desk.app.targetForAction("act:"), objects[i]) << "step " << i;
        answers[i]->clear();
    }
    EXPECT_EQ(desk.app.targetForAction("act:"), nullptr);
}

TEST(Application, SkipsWhatDoesNotAnswerAnywhereInTheOrder)
{
    Desk desk;
    desk.mainDelegate.answers.insert("act:");
    desk.appDelegate.answers.insert("act:");
    // Both delegates answer; mainDelegate is seventh in the order and appDelegate ninth, so the
    // former wins.
    EXPECT_EQ(desk.app.targetForAction("act:"), &desk.mainDelegate);
    EXPECT_EQ(desk.app.targetForAction("other:"), nullptr);
}

TEST(Application, SearchesAWindowThatIsKeyAndMainOnce)
{
    Desk desk;
    // main now has neither role, so mainView is out of reach although it answers. The search
    // passes key and ends at the application.
    desk.app.setMainWindow(&desk.key);
    desk.mainView.answers.insert("act:");
    desk.app.answers.insert("act:");
    EXPECT_EQ(desk.app.targetForAction("act:"), &desk.app);
}

TEST(Application, WithoutWindowsAsksItselfAndItsDelegate)
{
    TestApp app;
    Delegate delegate;
    app.setDelegate(&delegate);
    // The application itself has no answers here, so the search moves on to its delegate.
    delegate.answers.insert("act:");
    EXPECT_EQ(app.targetForAction("act:"), &delegate);
}

TEST(Application, SendActionPerformsOnTheTargetOrTheFoundObject)
{
    Desk desk;
    MenuItem sender(QStringLiteral("Cut"), "cut:");
    desk.keySuper.answers.insert("cut:");
    desk.appDelegate.answers.insert("cut:");

    // A null target starts the search, which meets keySuper before appDelegate.
    EXPECT_TRUE(desk.app.sendAction("cut:", nullptr, &sender));
    EXPECT_EQ(desk.keySuper.performed, std::vector<std::string> { "cut:" });
    EXPECT_EQ(desk.keySuper.lastSender, &sender);

    // keySuper still answers, but an explicit target bypasses the search.
    EXPECT_TRUE(desk.app.sendAction("cut:", &desk.appDelegate, &sender));
    EXPECT_EQ(desk.appDelegate.performed.size(), 1u);

    // An explicit target that does not answer is not replaced by the search.
    EXPECT_FALSE(desk.app.sendAction("cut:", &desk.mainDelegate, &sender));
    EXPECT_FALSE(desk.app.sendAction("paste:", nullptr, &sender));
    // Still one: neither the explicit target nor the two failed sends reached keySuper again.
    EXPECT_EQ(desk.keySuper.performed.size(), 1u);
}

TEST(Responder, TryToPerformWalksItsOwnChainOnly)
{
    Desk desk;
    desk.keySuper.answers.insert("updateRulers:");
    desk.mainView.answers.insert("zoom:");
    // keyView doesn't answer, so the action moves to keySuper with the sender unchanged.
    EXPECT_TRUE(desk.keyView.tryToPerform("updateRulers:", &desk.key));
    EXPECT_EQ(desk.keySuper.lastSender, &desk.key);
    // targetForAction would find mainView for this action, but it isn't in keyView's chain.
    EXPECT_FALSE(desk.keyView.tryToPerform("zoom:", nullptr));
    EXPECT_TRUE(desk.mainDelegate.performed.empty());

    // The application's own chain ends with its delegate.
    desk.appDelegate.answers.insert("help:");
    EXPECT_TRUE(desk.app.tryToPerform("help:", nullptr));
    // Unlike the search, the application's own chain doesn't look into its windows.
    EXPECT_FALSE(desk.app.tryToPerform("zoom:", nullptr));
}

TEST(Responder, RefusesALinkThatWouldCloseALoop)
{
    View a, b, c;
    a.setNextResponder(&b);
    b.setNextResponder(&c);
    // With a to b to c in place, this link would make a walk along the chain endless.
    EXPECT_THROW(c.setNextResponder(&a), std::invalid_argument);
    EXPECT_THROW(a.setNextResponder(&a), std::invalid_argument);
    // A refused link leaves the old one untouched, so the walk below ends after c and returns
    // false.
    EXPECT_EQ(c.nextResponder(), nullptr);
    EXPECT_FALSE(a.tryToPerform("none:", nullptr));
}

TEST(Window, LeavesTheApplicationWhenDestroyed)
{
    Application app;
    // On the heap so that it can be destroyed while the application and the other window live on.
    auto* doc = new Window;
    Window other;
    EXPECT_EQ(app.windows(), (std::vector<Window*> { doc, &other }));
    app.setKeyWindow(doc);
    app.setMainWindow(doc);
    EXPECT_TRUE(doc->isKeyWindow());
    EXPECT_TRUE(doc->isMainWindow());
    EXPECT_FALSE(other.isKeyWindow());
    delete doc;
    EXPECT_EQ(app.windows(), std::vector<Window*> { &other });
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(app.mainWindow(), nullptr);
    // The search must cope with cleared key and main windows and not touch the deleted one.
    EXPECT_EQ(app.targetForAction("act:"), nullptr);
}

TEST(Window, OutlivingItsApplicationIsHarmless)
{
    auto app = std::make_unique<Application>();
    Window w;
    app->setKeyWindow(&w);
    // The application goes first here, so the window must lose its pointer to it; without an
    // application it can't be key.
    app.reset();
    EXPECT_EQ(w.application(), nullptr);
    EXPECT_FALSE(w.isKeyWindow());
}

TEST(Window, IsItsOwnFirstResponderUntilAnotherIsMade)
{
    Window w;
    View v;
    EXPECT_EQ(w.firstResponder(), &w);
    w.makeFirstResponder(&v);
    EXPECT_EQ(w.firstResponder(), &v);
    // Null hands the role back to the window, so firstResponder stays non-null.
    w.makeFirstResponder(nullptr);
    EXPECT_EQ(w.firstResponder(), &w);
    EXPECT_EQ(w.window(), &w);
    EXPECT_EQ(v.window(), nullptr);
}

TEST(Window, ForgetsAFirstResponderThatGoesAway)
{
    // The window asks its first responder to resign before another takes its
    // place; one destroyed meanwhile must not be asked.
    Window w;
    auto gone = std::make_unique<View>();
    View next;
    w.makeFirstResponder(gone.get());
    gone.reset();
    // The window falls back to itself as soon as the view dies, before another responder is made.
    EXPECT_EQ(w.firstResponder(), &w);
    EXPECT_TRUE(w.makeFirstResponder(&next));
    EXPECT_EQ(w.firstResponder(), &next);
}

TEST(MenuValidation, EnablesAnItemOnlyWhenItsReceiverAnswersAndAgrees)
{
    Desk desk;
    MenuItem item(QStringLiteral("Copy"), "copy:");

    // updateMenuItem both returns the new state and stores it in the item.
    EXPECT_FALSE(desk.app.updateMenuItem(item)) << "nobody answers";
    EXPECT_FALSE(item.isEnabled());

    desk.mainDelegate.answers.insert("copy:");
    EXPECT_TRUE(desk.app.updateMenuItem(item));
    EXPECT_TRUE(item.isEnabled());

    desk.mainDelegate.validates = false;
    EXPECT_FALSE(desk.app.updateMenuItem(item)) << "the receiver refuses";

    // The first answering object decides, even when a later one would agree.
    desk.appDelegate.answers.insert("copy:");
    // mainDelegate comes before appDelegate and still refuses; the search doesn't continue past a
    // refusal.
    EXPECT_FALSE(desk.app.updateMenuItem(item));

    // An explicit target decides alone.
    item.setTarget(&desk.appDelegate);
    // mainDelegate's refusal no longer matters, as the search is skipped.
    EXPECT_TRUE(desk.app.updateMenuItem(item));
    // keyView would validate the item, but it has no answer for copy:, and agreeing alone isn't
    // enough.
    item.setTarget(&desk.keyView);
    EXPECT_FALSE(desk.app.updateMenuItem(item)) << "the target does not answer";

    MenuItem noAction(QStringLiteral("Nothing"), "");
    EXPECT_FALSE(desk.app.updateMenuItem(noAction));
}

} // namespace
} // namespace moldra
