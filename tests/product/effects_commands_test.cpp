// The effects commands of the program: Effects shows the effects panel,
// Save Effects writes the selected effect graphic as an effect file in the
// user's effects folder, where the panel shows it; a save that fails says
// so and leaves nothing behind; the items are enabled as the selection
// allows.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_files.h"
#include "effects/fx_manager.h"
#include "effects/meta_graphic.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/panel.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace moldra::test {
namespace {

class EffectsCommandsTest : public AppTyphraTest {
protected:
    bool enabled(const char* action)
    {
        MenuItem item(QStringLiteral("?"), action);
        app->updateMenuItem(item);
        return item.isEnabled();
    }

    // Types the name into the save panel, then runs `then` (the panel has
    // gone, the save is about to be written), then presses the default
    // button of the alert that follows, keeping its message.
    void saveAsThenAnswerAlert(const QString& name, std::function<void()> then)
    {
        whenModal(
            [this, name, then](QWidget* dialog) {
                typeIntoSavePanel(dialog, name);
                then();
                waitForAlert();
            },
            5000, &modalWaits);
    }

    void waitForAlert(int tries = 300)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == QLatin1String("AlertPanel")) {
            alertTitle = modal->windowTitle();
            alertMessage = alertText(modal);
            ++alertsAnswered;
            QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
            return;
        }
        if (tries > 0)
            QTimer::singleShot(10, &modalWaits, [this, tries] { waitForAlert(tries - 1); });
    }
};

TEST_F(EffectsCommandsTest, SaveEffectsWritesTheSelectedEffectGraphicWhereThePanelShowsIt)
{
    installProductApplication();
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(50, 50), Point(150, 120));
    clickTool(*document, QStringLiteral("pointer"));
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->selectedGraphics().size(), 1u);
    ASSERT_EQ(page->selectedGraphics().front()->className(), "MRectangle");

    // Effects: the panel, with the user's effects.
    app->sendAction("loadFX:", nullptr, nullptr);
    FXManager& fx = FXManager::fxManager();
    ASSERT_TRUE(fx.panel());
    EXPECT_TRUE(fx.panel()->isVisible());
    const qsizetype listed = fx.fxArray().size();

    // Save Effects: enabled for one effect graphic; the file lands in the
    // user's folder, and the panel shows it.
    EXPECT_TRUE(enabled("saveFX:"));
    answerSavePanel(QStringLiteral("Glow"));
    app->sendAction("saveFX:", nullptr, nullptr);
    const QString path = FXManager::personalSaveDirectory() + "/Glow.moldraFX";
    ASSERT_TRUE(QFileInfo::exists(path));
    auto saved = effectGraphicFromFXFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->className(), "MRectangle");
    ASSERT_EQ(fx.fxArray().size(), listed + 1);
    EXPECT_EQ(fx.fxArray().back(), path);
    const int index = int(listed);
    const int columns = fx.matrix()->numberOfColumns();
    EXPECT_EQ(fx.matrix()->cellAtRowColumn(index / columns, index % columns)->title(), "Glow");

    // A file saved over one the panel shows keeps its cell.
    fx.updateForFile(path);
    EXPECT_EQ(fx.fxArray().size(), listed + 1);

    // A save that cannot be written: an alert, and no file. The user's
    // folder is closed to the user the save runs as.
    const QString folder = FXManager::personalSaveDirectory();
    ASSERT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    QFile::setPermissions(temp.path(), QFile::Permissions(0x7755));
    std::optional<AsUnprivilegedUser> nobody;
    saveAsThenAnswerAlert(QStringLiteral("Blocked"), [&nobody, folder] {
        QFile::setPermissions(folder, QFile::Permissions(0x5555));
        nobody.emplace();
    });
    app->sendAction("saveFX:", nullptr, nullptr);
    nobody.reset();
    QFile::setPermissions(folder, QFile::Permissions(0x7755));
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertTitle, QStringLiteral("Save Effects"));
    EXPECT_FALSE(alertMessage.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "Glow.moldraFX" }));
    EXPECT_EQ(fx.fxArray().size(), listed + 1);

    // Saved outside the three effect folders: written, but not listed,
    // as the panel would not list it after the next start.
    const QString elsewhere = temp.path() + "/Elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    whenModal(
        [elsewhere](QWidget* dialog) {
            static_cast<QFileDialog*>(dialog)->setDirectory(elsewhere);
            typeIntoSavePanel(dialog, QStringLiteral("Far"));
        },
        5000, &modalWaits);
    app->sendAction("saveFX:", nullptr, nullptr);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/Far.moldraFX"));
    EXPECT_EQ(fx.fxArray().size(), listed + 1);

    // Nothing, or something other than one effect graphic, selected: off.
    page->deselectAll(nullptr);
    EXPECT_FALSE(enabled("saveFX:"));
}

} // namespace
} // namespace moldra::test
