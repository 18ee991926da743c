// The Page & Grid inspector on a real page: its controls show the page's
// title, background and grid; each edit through them is one undoable step
// ("Page Name", "Page Color", "Grid Change", a run of grid edits one step);
// a grey slider's drag is one step, on release; the spacing steps along its
// ladder in the user's units.
#include "page_inspector_fixture.h"

#include "support/mouse_events.h"
#include "support/typing.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "inspectors/view_inspector.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/slider.h"
#include "platform/text_field.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class ViewInspectorTest : public PageInspectorTest {
protected:
    void SetUp() override
    {
        PageInspectorTest::SetUp();
        KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 2);
        show(inspector);
    }

    template <class T>
    T* control(const char* name)
    {
        return controlOf<T>(inspector, name);
    }
    NumberField* sizeField() { return control<NumberField>("gridSizeField"); }

    ViewInspector inspector;
};

float grey(const Color& color)
{
    return color.usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent();
}

TEST_F(ViewInspectorTest, TheTitleIsOneUndoableStepAndAnEmptyFieldClearsIt)
{
    EXPECT_EQ(inspector.inspectorName(), "Page & Grid");
    auto* field = control<TextField>("pageTitleField");
    EXPECT_EQ(field->stringValue(), "") << "a page without a title";
    const int before = steps();
    typeAndReturn(field, "Cover");
    EXPECT_EQ(page->pageTitle(), "Cover");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(lastStep(), "Page Name");
    typeAndReturn(field, "");
    EXPECT_TRUE(page->pageTitle().isNull());
    undo();
    EXPECT_EQ(page->pageTitle(), "Cover");
    undo();
    EXPECT_TRUE(page->pageTitle().isNull());
    redo();
    EXPECT_EQ(page->pageTitle(), "Cover");
    reload(inspector);
    EXPECT_EQ(field->stringValue(), "Cover");
}

TEST_F(ViewInspectorTest, GridSwitchesAndSpacingAreOneRunOfGridChanges)
{
    page->setGridSpacing(10);
    reload(inspector);
    auto* snap = control<Button>("gridSnapSwitch");
    auto* visible = control<Button>("gridVisibleSwitch");
    EXPECT_EQ(snap->state(), 0);
    EXPECT_EQ(visible->state(), 0);
    EXPECT_EQ(sizeField()->floatValue(), 10);

    // A different edit ends the run the grid set-up above began.
    typeAndReturn(control<TextField>("pageTitleField"), "Grid");
    const int before = steps();
    click(snap);
    EXPECT_TRUE(page->gridIsEnabled());
    EXPECT_EQ(lastStep(), "Grid Change");
    click(visible);
    EXPECT_TRUE(page->gridIsVisible());
    typeAndReturn(sizeField(), "20");
    typeAndReturn(sizeField(), "30");
    EXPECT_EQ(page->gridSpacingRegardless(), 30);
    EXPECT_EQ(steps(), before + 1) << "one run of grid edits";
    // The run's undo goes back to the grid before the run.
    undo();
    EXPECT_EQ(page->gridSpacingRegardless(), 10);
    EXPECT_FALSE(page->gridIsEnabled());
    EXPECT_FALSE(page->gridIsVisible());
    EXPECT_EQ(page->pageTitle(), "Grid");
    redo();
    EXPECT_EQ(page->gridSpacingRegardless(), 30);

    // Snapping off: the field keeps the stored spacing, not the step of 1.
    click(snap);
    EXPECT_FALSE(page->gridIsEnabled());
    EXPECT_EQ(page->gridSpacing(), 1);
    EXPECT_EQ(sizeField()->floatValue(), 30);

    // A spacing of 0 is refused by the field: nothing reaches the page.
    typeAndReturn(sizeField(), "0");
    EXPECT_EQ(page->gridSpacingRegardless(), 30);
}

TEST_F(ViewInspectorTest, TheStepButtonsFollowTheLadder)
{
    const struct {
        int from;
        bool up;
        int to;
    } ladder[] = { { 4, false, 2 }, { 2, false, 1 }, { 1, false, 1 }, { 144, true, 255 }, { 255, true, 255 },
        { 10, true, 11 }, { 10, false, 9 }, { 9, false, 8 }, { 9, true, 12 }, { 300, true, 301 }, { 0, false, 1 } };
    for (const auto& step : ladder)
        EXPECT_EQ(ViewInspector::nextGridSize(step.from, step.up), step.to) << step.from << (step.up ? " up" : " down");

    // In inches the field's 0.125 is 9 points: up goes to 12 points, which
    // the field shows as 0.2.
    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 0);
    typeAndReturn(sizeField(), "0.125");
    EXPECT_EQ(page->gridSpacingRegardless(), 9);
    click(control<Button>("increaseGridButton"));
    EXPECT_EQ(page->gridSpacingRegardless(), 12);
    EXPECT_EQ(sizeField()->text(), "0.2");
    EXPECT_EQ(lastStep(), "Grid Change");
    click(control<Button>("decreaseGridButton"));
    click(control<Button>("decreaseGridButton"));
    EXPECT_EQ(page->gridSpacingRegardless(), 8);
}

TEST_F(ViewInspectorTest, AGreySliderDragIsOneStepOnRelease)
{
    struct Case {
        const char* slider;
        const char* well;
        const char* stepName;
        std::function<Color()> pageColour;
    };
    const Case cases[] = {
        { "bgGraySlider", "bgColorWell", "Page Color", [&] { return page->bgColor(); } },
        { "gridGraySlider", "gridColorWell", "Grid Change", [&] { return page->gridColor(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        // Something else first, so the drag's step stands alone.
        typeAndReturn(control<TextField>("pageTitleField"), c.slider);
        const Color before = c.pageColour();
        const int stepsBefore = steps();
        auto* slider = control<Slider>(c.slider);
        auto* well = control<ColorWell>(c.well);
        // The knob, taken at its centre, dragged to the left and let go.
        const QPointF knob = QRectF(slider->knobRect()).center();
        press(slider, knob);
        for (int dx : { 10, 25, 40, 50 }) {
            dragTo(slider, knob - QPointF(dx, 0));
            EXPECT_EQ(steps(), stepsBefore) << "no step during the drag";
            EXPECT_EQ(well->color(), Color::calibratedWhite(slider->floatValue(), 1)) << "the well follows";
        }
        release(slider, knob - QPointF(50, 0));
        EXPECT_EQ(steps(), stepsBefore + 1) << "one step for the whole drag";
        EXPECT_EQ(lastStep(), c.stepName);
        EXPECT_NEAR(grey(c.pageColour()), slider->floatValue(), 1e-6);
        EXPECT_EQ(well->color(), c.pageColour());
        undo();
        EXPECT_EQ(c.pageColour(), before);
        redo();
        EXPECT_EQ(well->color(), c.pageColour());
    }
}

TEST_F(ViewInspectorTest, TheBackgroundFromSwatchesAndWell)
{
    auto* swatches = control<Matrix>("bgGrayMatrix");
    EXPECT_EQ(swatches->selectedTag(), 3) << "a white page";
    clickCell(swatches, 0, 1);
    EXPECT_NEAR(grey(page->bgColor()), 1.0f / 3, 1e-6);
    EXPECT_EQ(lastStep(), "Page Color");
    EXPECT_NEAR(control<Slider>("bgGraySlider")->floatValue(), 1.0f / 3, 1e-6);

    pick(control<ColorWell>("bgColorWell"), "#ff8000");
    const Color orange = page->bgColor().usingColorSpace(ColorSpace::CalibratedRGB);
    EXPECT_NEAR(orange.redComponent(), 1, 1e-3);
    EXPECT_NEAR(orange.greenComponent(), 128 / 255.0, 1e-3);
    EXPECT_EQ(swatches->selectedTag(), -1) << "no grey swatch for a colour";
    undo();
    EXPECT_NEAR(grey(page->bgColor()), 1.0f / 3, 1e-6);

    pick(control<ColorWell>("gridColorWell"), "#0000ff");
    EXPECT_EQ(page->gridColor().usingColorSpace(ColorSpace::CalibratedRGB).blueComponent(), 1);
    EXPECT_EQ(lastStep(), "Grid Change");
}

TEST_F(ViewInspectorTest, TheDissolveWaitsForATemplateImage)
{
    EXPECT_FALSE(control<Slider>("dissolveSlider")->isEnabled());
    EXPECT_TRUE(control<Button>("templateImageButton")->isEnabled());
}

} // namespace
} // namespace moldra::test
