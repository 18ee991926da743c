// The Windows build's page layout keeps the margins in points, and its Save
// To runs the accessory in a "Save To Options" panel before the save panel;
// driven with real events through the document's commands.
#include "product/app_fixture.h"

#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "support/popup_choice.h"
#include "support/typing.h"

#include "windows/accessory_view_panel.h"
#include "windows/windows_variant.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class WindowsPanelsTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        document = shownDocument(1);
        ASSERT_TRUE(document);
    }
    void TearDown() override
    {
        document.reset();
        AppTyphraTest::TearDown();
    }

    template <class T>
    static T* child(QWidget* panel, const char* name)
    {
        T* found = panel ? panel->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }

    std::shared_ptr<DocumentTyphra> document;
};

// Inches are shown, yet 72 points show as 72; another unit leaves the
// number alone, and 36 typed is stored as 36 points.
TEST_F(WindowsPanelsTest, PageLayoutMarginsAreShownAndStoredInPoints)
{
    document->printInfo()->setLeftMargin(72);
    document->printInfo()->setTopMargin(18);
    document->currentPage()->setUnits(0);
    QString shownInInches, shownInCentimetres;
    whenModal([&](QWidget* panel) {
        auto* left = child<QLineEdit>(panel, "LeftMargin");
        auto* units = child<QComboBox>(panel, "UnitsPopUp");
        if (!left || !units)
            return;
        EXPECT_EQ(units->currentText(), QStringLiteral("Inches"));
        shownInInches = left->text();
        clickPopUpItem(units, QStringLiteral("Centimeters"));
        shownInCentimetres = left->text();
        left->setFocus();
        left->selectAll();
        QTest::keyClick(left, Qt::Key_Backspace);
        QTest::keyClicks(left, QStringLiteral("36"));
        QTest::mouseClick(child<QAbstractButton>(panel, "OKButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(document->performAction("changeLayout:", nullptr));
    EXPECT_EQ(shownInInches, QStringLiteral("72"));
    EXPECT_EQ(shownInCentimetres, QStringLiteral("72"));
    EXPECT_FLOAT_EQ(document->printInfo()->leftMargin(), 36);
    EXPECT_FLOAT_EQ(document->printInfo()->topMargin(), 18);
    EXPECT_EQ(document->currentPage()->units(), 1);
}

// Cancel in the options panel still runs the save panel, with the type the
// matrix shows: EPS chosen there gives an EPS file.
TEST_F(WindowsPanelsTest, SaveToOptionsCancelledStillSavesWithTheChosenType)
{
    QString title;
    bool savePanelHadAccessory = true;
    whenModal([&](QWidget* options) {
        title = options->windowTitle().remove(QStringLiteral("[*]"));
        QAbstractButton* eps = typhra->saveTypeMatrix()->button(1);
        ASSERT_TRUE(eps);
        EXPECT_TRUE(options->isAncestorOf(eps)) << "the type matrix is in the options panel";
        QTest::mouseClick(eps, Qt::LeftButton, {}, QPoint(6, eps->height() / 2));
        whenModal([&](QWidget* dialog) {
            savePanelHadAccessory = dialog->isAncestorOf(typhra->saveTypeMatrix()->button(1));
            typeIntoSavePanel(dialog, path(QStringLiteral("Options")));
        });
        QTest::mouseClick(child<QAbstractButton>(options, "CancelButton"), Qt::LeftButton);
    });
    choose("File", "Save To...");
    EXPECT_EQ(title, QStringLiteral("Save To Options"));
    EXPECT_FALSE(savePanelHadAccessory);
    QFile saved(path(QStringLiteral("Options.eps")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "no EPS file was written";
    EXPECT_TRUE(saved.readAll().startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));

    // The same panel comes again, and OK goes on as well.
    AccessoryViewPanel* first = WindowsVariant::shared().saveToOptionsPanel();
    ASSERT_TRUE(first);
    whenModal([&](QWidget* options) {
        whenModal([&](QWidget* dialog) { typeIntoSavePanel(dialog, path(QStringLiteral("Again"))); });
        QTest::mouseClick(child<QAbstractButton>(options, "OKButton"), Qt::LeftButton);
    });
    choose("File", "Save To...");
    EXPECT_EQ(WindowsVariant::shared().saveToOptionsPanel(), first);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Again.eps"))));
}

} // namespace
} // namespace moldra::test
