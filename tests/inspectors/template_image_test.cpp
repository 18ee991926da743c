// The page's template image as a user handles it: chosen with Page >
// Template Image..., hidden and shown again by the item that names what it
// will do, faded with the Page inspector's dissolve slider and removed with
// Page > Remove Template Image; each an undoable step, and the page always
// what a single render of it gives.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/background_image.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/slider.h"
#include "support/full_render.h"
#include "support/mouse_events.h"
#include "support/picture_files.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class TemplateImageTest : public InspectorPanelTest {
protected:
    // The Page menu's item of the action, as the menu shows it now.
    MenuItem* pageItem(const char* action)
    {
        Menu* menu = submenu("Page");
        if (!menu)
            return nullptr;
        for (const auto& item : menu->itemArray())
            if (item->action() == action)
                return item.get();
        ADD_FAILURE() << "no Page item for " << action;
        return nullptr;
    }

    // The file typed into the open panel; then the button of the alert
    // that follows, if one is named, is pressed.
    void chooseTemplateImage(const QString& file, const char* alertButton = nullptr)
    {
        whenModal([this, file, alertButton](QWidget* dialog) {
            ASSERT_TRUE(qobject_cast<QFileDialog*>(dialog));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setCompleter(nullptr);
            edit->setText(file);
            if (alertButton)
                answerAlert(alertButton);
            QTest::keyClick(edit, Qt::Key_Return);
        }, 5000, &modalWaits);
        choose("Page", "Template Image...");
    }

    // The page's pixel at a page point, as the window shows it.
    QRgb shownAt(Point at)
    {
        const QImage cache = page()->cacheImage();
        const QPointF p = page()->widgetPointFromPage(at);
        return cache.pixel(int(p.x()), int(p.y()));
    }
};

TEST_F(TemplateImageTest, ChosenHiddenShownDissolvedAndRemovedThroughThePageMenuAndInspector)
{
    const QString picture = path(QStringLiteral("guide.tiff"));
    ASSERT_TRUE(writeFile(picture, tiffPicture(TIFFKind::RGB8, 200, 160)));
    const Point inside(60, 60);
    const QRgb blank = shownAt(inside);
    EXPECT_FALSE(pageItem("removeTemplateImage:")->isEnabled());
    EXPECT_FALSE(pageItem("hideShowBgImage:")->isEnabled());

    chooseTemplateImage(picture);
    ASSERT_TRUE(page()->backgroundImage());
    EXPECT_TRUE(page()->backgroundImageVisible());
    EXPECT_EQ(undoTitle(), "Undo Choose Template Image");
    EXPECT_TRUE(document->window()->isDocumentEdited());
    const QRgb withTemplate = shownAt(inside);
    EXPECT_NE(withTemplate, blank);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);

    // Hide and show again: the item says what it will do.
    EXPECT_EQ(pageItem("hideShowBgImage:")->title(), "Hide Image");
    choose("Page", "Hide Image");
    EXPECT_FALSE(page()->backgroundImageVisible());
    EXPECT_TRUE(page()->backgroundImage()) << "hidden, not gone";
    EXPECT_EQ(shownAt(inside), blank);
    EXPECT_EQ(pageItem("hideShowBgImage:")->title(), "Show Image");
    choose("Page", "Show Image");
    EXPECT_TRUE(page()->backgroundImageVisible());
    EXPECT_EQ(shownAt(inside), withTemplate);
    EXPECT_EQ(pageItem("hideShowBgImage:")->title(), "Hide Image");
    undo();
    EXPECT_FALSE(page()->backgroundImageVisible());
    redo();
    EXPECT_TRUE(page()->backgroundImageVisible());

    // The Page inspector's dissolve slider, dragged and let go: one step.
    clickButton("ViewButton");
    auto* slider = control<Slider>("dissolveSlider");
    ASSERT_TRUE(slider);
    ASSERT_TRUE(slider->isEnabled());
    const float before = page()->backgroundImage()->dissolve();
    const int steps = doneChanges();
    const QPointF knob = QRectF(slider->knobRect()).center();
    const QPointF to = before > 0.5f ? knob - QPointF(40, 0) : knob + QPointF(40, 0);
    press(slider, knob);
    dragTo(slider, (knob + to) / 2);
    release(slider, to);
    EXPECT_EQ(doneChanges(), steps + 1);
    const float after = page()->backgroundImage()->dissolve();
    EXPECT_NE(after, before);
    EXPECT_NEAR(after, slider->floatValue(), 1e-6);
    EXPECT_NE(shownAt(inside), withTemplate) << "the page shows the new fade";
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);
    undo();
    EXPECT_FLOAT_EQ(page()->backgroundImage()->dissolve(), before);
    EXPECT_EQ(shownAt(inside), withTemplate);
    redo();
    EXPECT_FLOAT_EQ(page()->backgroundImage()->dissolve(), after);

    choose("Page", "Remove Template Image");
    EXPECT_FALSE(page()->backgroundImage());
    EXPECT_EQ(shownAt(inside), blank);
    EXPECT_FALSE(pageItem("removeTemplateImage:")->isEnabled());
    EXPECT_FALSE(slider->isEnabled()) << "nothing left to fade";
    undo();
    ASSERT_TRUE(page()->backgroundImage());
    EXPECT_FLOAT_EQ(page()->backgroundImage()->dissolve(), after);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1);
}

TEST_F(TemplateImageTest, AFileThatIsNoPictureIsRefusedAndThePageKeepsItsTemplate)
{
    const QString picture = path(QStringLiteral("guide.tiff"));
    ASSERT_TRUE(writeFile(picture, tiffPicture(TIFFKind::Gray8, 50, 40)));
    chooseTemplateImage(picture);
    ASSERT_TRUE(page()->backgroundImage());
    const int steps = doneChanges();

    const QString damaged = path(QStringLiteral("damaged.tiff"));
    ASSERT_TRUE(writeFile(damaged, QByteArray("II*\0garbage", 11)));
    chooseTemplateImage(damaged, "AlertDefaultButton");
    EXPECT_EQ(alertTitle, "Background Image");
    EXPECT_TRUE(alertMessage.contains(damaged)) << alertMessage.toStdString();
    EXPECT_TRUE(page()->backgroundImage());
    EXPECT_EQ(doneChanges(), steps);
}

} // namespace
} // namespace moldra::test
