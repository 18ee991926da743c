#include "framework/qx_panel_owner.h"

#include "platform/application.h"
#include "platform/panel.h"
#include "platform/user_defaults.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace moldra {

// An owner that keeps its instance, counting what the base asks of it.
class CountingPanelOwner : public QXPanelOwner {
    MOLDRA_OBJECT(CountingPanelOwner)
public:
    static std::shared_ptr<QXPanelOwner> privateInstance() { return slot; }
    static void setPrivateInstance(std::shared_ptr<QXPanelOwner> owner) { slot = std::move(owner); }

    void loadNib() override
    {
        ++loads;
        setPanel(std::make_unique<Panel>(Rect(30, 40, 200, 120), TitledWindowMask | ClosableWindowMask));
    }
    void updateControls() override { ++updates; }

    static inline std::shared_ptr<QXPanelOwner> slot;
    int loads = 0;
    int updates = 0;
};

// An owner that keeps no instance.
class SlotlessPanelOwner : public QXPanelOwner {
public:
    SlotlessPanelOwner() { ++made; }
    static inline int made = 0;
};

MOLDRA_DEFINE_CLASS(CountingPanelOwner, QXPanelOwner, 0)

namespace {

class PanelOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::useStorageFile(dir.filePath(QStringLiteral("defaults.ini"))); }
    void TearDown() override
    {
        CountingPanelOwner::slot.reset();
        UserDefaults::useStorageFile(UserDefaults::defaultStoragePath());
    }
    QTemporaryDir dir;
    Application app;
};

TEST_F(PanelOwnerTest, OneInstancePerClassThatKeepsASlot)
{
    const auto first = QXPanelOwner::instance<CountingPanelOwner>();
    ASSERT_TRUE(first);
    EXPECT_EQ(QXPanelOwner::instance<CountingPanelOwner>(), first);

    const int before = SlotlessPanelOwner::made;
    EXPECT_EQ(QXPanelOwner::instance<SlotlessPanelOwner>(), nullptr);
    EXPECT_EQ(QXPanelOwner::instance<SlotlessPanelOwner>(), nullptr);
    EXPECT_EQ(SlotlessPanelOwner::made, before + 2);

    EXPECT_GT(std::strlen(QXPanelOwner::rcsId()), 0u);
}

TEST_F(PanelOwnerTest, ThePanelIsBuiltOnceOnFirstShowing)
{
    // A frame the user left under the class's name.
    UserDefaults::standard().setObject(QStringLiteral("Window Frame CountingPanelOwner"), QStringLiteral("70 80 200 120"));

    const auto owner = QXPanelOwner::instance<CountingPanelOwner>();
    EXPECT_FALSE(owner->isVisible());
    EXPECT_EQ(owner->loads, 0);
    EXPECT_EQ(owner->panel(), nullptr);
    owner->orderOut(nullptr); // nothing to take away yet
    EXPECT_EQ(owner->loads, 0);

    owner->orderFront(nullptr);
    ASSERT_NE(owner->panel(), nullptr);
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(owner->panel()->widget()));
    EXPECT_FALSE(owner->panel()->hidesOnDeactivate());
    EXPECT_EQ(owner->panel()->frameAutosaveName(), QStringLiteral("CountingPanelOwner"));
    EXPECT_EQ(owner->panel()->frame(), Rect(70, 80, 200, 120));

    Panel* panel = owner->panel();
    owner->orderOut(nullptr);
    EXPECT_FALSE(owner->isVisible());
    // Shown again by name, as a menu command would: the same panel, the
    // controls brought up to date again.
    EXPECT_TRUE(owner->performAction("makeKeyAndOrderFront:", nullptr));
    EXPECT_EQ(owner->panel(), panel);
    EXPECT_EQ(owner->loads, 1);
    EXPECT_EQ(owner->updates, 2);
    EXPECT_TRUE(owner->isVisible());
    EXPECT_EQ(app.keyWindow(), panel);

    // Where the user moves it is remembered under the class's name.
    panel->setFrame(Rect(90, 100, 200, 120));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("Window Frame CountingPanelOwner")),
              QStringLiteral("90 100 200 120"));
}

} // namespace
} // namespace moldra
