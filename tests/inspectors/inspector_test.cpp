// The inspector base: controls built on first use with their fine sliders
// set up, new graphics taking the values only of inspectors that were shown,
// the controls following the canvas's single selected graphic, and the
// helpers for swatch matrices, wells and fields.
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "framework/slider_dual_acting.h"
#include "graphics/rectangle.h"
#include "inspectors/inspector.h"
#include "inspectors/inspector_controller.h"
#include "inspectors/null_inspector.h"
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

// An inspector with a field, a fine slider and a well three views deep;
// it counts what the protocol sends it.
class ProbeInspector : public InspectorGV {
public:
    QString inspectorName() const override { return QStringLiteral("Probe"); }
    void finalInit() override { ++finalInits; }
    // Both lists keep bare pointers in the order of the calls, so a test can check which graphics
    // came through and how often. They are compared and not followed; the test's own GraphicPtr
    // keeps each graphic alive.
    void takeValuesFromTYG(Graphic* graphic) override { shown.push_back(graphic); }
    void loadValuesIntoTYG(Graphic* graphic) override { written.push_back(graphic); }

    int finalInits = 0;
    std::vector<Graphic*> shown;
    std::vector<Graphic*> written;
    // These three stay null until view() has run makeInterface(), so a test calls view() before it
    // touches them.
    SliderDualActing* slider = nullptr;
    NumberField* partner = nullptr;
    ColorWell* well = nullptr;

protected:
    QWidget* makeInterface() override
    {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        auto* box = new QWidget(content);
        row->addWidget(box);
        slider = new SliderDualActing(box);
        slider->resize(112, 18);
        partner = new NumberField(box);
        // Only the pairing is made here. The partner's target, action and text come from the
        // set-up that view() runs on the finished controls, which the first test checks.
        slider->setTextPal(partner);
        // Two plain widgets lie between the content and the well, so code that looked only at the
        // content's direct children would miss it.
        auto* deeper = new QWidget(new QWidget(content));
        well = new ColorWell(deeper);
        return content;
    }
};

// Every rectangle is 40 by 30, so those put at (10, 10) and (100, 100) on the canvas do not
// overlap.
GraphicPtr rectangleAt(float x, float y)
{
    auto rectangle = std::make_shared<Rectangle>();
    rectangle->init();
    rectangle->setBounds(Rect(x, y, 40, 30));
    return rectangle;
}

TEST(Inspector, ControlsAreBuiltOnceWhenFirstNeeded)
{
    ProbeInspector probe;
    EXPECT_FALSE(probe.isLoaded());
    QWidget* view = probe.view();
    ASSERT_NE(view, nullptr);
    // A second call hands back the same widget and does not run finalInit() again, so the count
    // below stays at 1.
    EXPECT_EQ(probe.view(), view);
    EXPECT_EQ(probe.finalInits, 1);
    EXPECT_EQ(view->pos(), QPoint(0, 0));
    // The fine slider inside got its set-up: its partner sends to it and
    // shows the slider's integer format.
    EXPECT_EQ(probe.partner->target(), probe.slider);
    EXPECT_EQ(probe.partner->action(), "sendTextAction:");
    EXPECT_EQ(probe.partner->text(), QStringLiteral("0"));
    EXPECT_FLOAT_EQ(probe.slider->cell().defaultValue(), 50);

    // An inspector without controls stays without.
    InspectorGV bare;
    EXPECT_EQ(bare.view(), nullptr);
    EXPECT_FALSE(bare.isLoaded());
}

TEST(Inspector, OnlyAnInspectorThatWasShownInitialisesNewGraphics)
{
    ProbeInspector probe;
    const GraphicPtr early = rectangleAt(0, 0);
    // The result tells whether the inspector took part: null when its controls were never built,
    // the inspector itself once it has written its values.
    EXPECT_EQ(probe.initializeGraphic(early.get()), nullptr);
    EXPECT_TRUE(probe.written.empty());

    // Building the controls is enough to count as shown; no controller or bay is needed for it.
    probe.view();
    const GraphicPtr later = rectangleAt(0, 0);
    EXPECT_EQ(probe.initializeGraphic(later.get()), &probe);
    EXPECT_EQ(probe.written, (std::vector<Graphic*> { later.get() }));
}

TEST(Inspector, TheControlsFollowTheSingleSelectedGraphic)
{
    auto canvas = std::make_shared<GraphicView>();
    canvas->initWithFrame(Rect(0, 0, 300, 300));
    const GraphicPtr first = rectangleAt(10, 10);
    const GraphicPtr second = rectangleAt(100, 100);
    canvas->insertGraphic(first);
    canvas->insertGraphic(second);
    InspectorController controller;
    controller.setGraphicView(canvas.get());
    ProbeInspector probe;
    probe.setInspector(&controller);
    // The probe was never given the canvas directly; it reaches it through its controller.
    EXPECT_EQ(probe.graphicView(), canvas.get());

    probe.loadInspectorIn(canvas->selectedGraphics(), canvas.get());
    EXPECT_TRUE(probe.shown.empty()) << "nothing selected";
    canvas->selection().selectGraphicAndDraw(first, false);
    probe.loadInspectorIn(canvas->selectedGraphics(), canvas.get());
    EXPECT_EQ(probe.shown, (std::vector<Graphic*> { first.get() }));
    canvas->selectAll(nullptr);
    ASSERT_EQ(canvas->selectedGraphics().size(), 2u);
    probe.loadInspectorIn(canvas->selectedGraphics(), canvas.get());
    // The count is still 1 from the single selection before, so the call with two graphics passed
    // nothing on to the controls.
    EXPECT_EQ(probe.shown.size(), 1u) << "with several selected the controls keep their values";

    // A null graphic is skipped: the list below gains only the second rectangle, with no null
    // entry between the two.
    probe.loadGraphicIn(nullptr, canvas.get());
    probe.loadGraphicIn(second.get(), canvas.get());
    EXPECT_EQ(probe.shown, (std::vector<Graphic*> { first.get(), second.get() }));
}

TEST(Inspector, LeavingTheBayLetsGoOfAWellNestedDeepInTheControls)
{
    ProbeInspector probe;
    probe.view();
    // No layout holds the well, so it gets a size here that puts the click at (20, 14) well inside
    // it.
    probe.well->resize(44, 28);
    QTest::mouseClick(probe.well, Qt::LeftButton, {}, QPoint(20, 14));
    ASSERT_TRUE(probe.well->isActive());
    probe.deactivateAllWells();
    EXPECT_FALSE(probe.well->isActive());
    // The colour panel is shared by the whole process, so it is put away here and not left up for
    // the tests that follow.
    ColorPanel::shared().orderOut();
}

TEST(Inspector, GreySwatchesAreChosenByNearness)
{
    ButtonCell prototype;
    Matrix swatches(1, 4, prototype);
    // The tags 0 to 3 stand for the grey levels 0, 1/3, 2/3 and 1.
    for (int tag = 0; tag < 4; ++tag)
        swatches.cellAtRowColumn(0, tag)->setTag(tag);
    // The cases pin the tolerance between 0.001 and 0.002: a level 0.001 off 2/3 still picks tag
    // 2, one 0.002 off picks nothing. Halfway between two swatches, 0.5 also gives -1 and is not
    // rounded to a neighbour.
    const float lightGrey = 2.0f / 3;
    const struct {
        float level;
        int tag;
    } cases[] = {
        { 1, 3 }, { lightGrey, 2 }, { lightGrey + 0.001f, 2 }, { lightGrey - 0.001f, 2 },
        { lightGrey + 0.002f, -1 }, { 1.0f / 3, 1 }, { 0, 0 }, { 0.5f, -1 },
    };
    for (const auto& c : cases) {
        // Each case starts with a swatch selected, so a result of -1 proves that the old choice
        // was cleared and not merely left alone.
        swatches.selectCellWithTag(0);
        Inspector::adjustMatrixTo(&swatches, c.level);
        EXPECT_EQ(swatches.selectedTag(), c.tag) << c.level;
    }

    // From a well: the grey level into a slider and the swatches.
    ColorWell well;
    well.setColor(Color::calibratedRGB(1, 1, 1));
    SliderDualActing slider;
    Inspector::setSliderAndMatrixWithColorWell(&slider, &swatches, &well);
    EXPECT_EQ(swatches.selectedTag(), 3);
    EXPECT_FLOAT_EQ(slider.floatValue(), 1);
    // Without a well there is no level to read, so the swatches keep the choice made from white; a
    // null slider is accepted too.
    Inspector::setSliderAndMatrixWithColorWell(nullptr, &swatches, nullptr);
    EXPECT_EQ(swatches.selectedTag(), 3);
}

TEST(Inspector, MixedOrMissingValuesShowAsNothing)
{
    ButtonCell prototype;
    Matrix matrix(1, 3, prototype);
    matrix.cellAtRowColumn(0, 2)->setTag(7);
    for (const int missing : { -1, 10000 }) {
        // The cell is selected first, so that an empty selection afterwards is the work of the
        // call.
        matrix.selectCellWithTag(7);
        Inspector::selectCellWithTagInMatrix(missing, &matrix);
        EXPECT_EQ(matrix.selectedCell(), nullptr) << missing;
    }
    Inspector::selectCellWithTagInMatrix(7, &matrix);
    EXPECT_EQ(matrix.selectedTag(), 7);

    NumberField field;
    Inspector::setIntValueInField(10000, &field);
    EXPECT_EQ(field.text(), QString());
    Inspector::setIntValueInField(-1, &field);
    EXPECT_EQ(field.text(), QString());
    // 9999 is the last value before the marker 10000 and must still show as a number.
    Inspector::setIntValueInField(9999, &field);
    EXPECT_EQ(field.text(), QStringLiteral("9999"));
}

TEST(Inspector, TheEmptyInspectorIsMadeByNameAndHasABlankTitle)
{
    const ObjectPtr made = ClassRegistry::create("NullInspector");
    // The pointer is borrowed from the object made above, which has to stay in scope while it is
    // used.
    auto* empty = dynamic_cast<NullInspector*>(made.get());
    ASSERT_NE(empty, nullptr);
    empty->setInspectorName(QStringLiteral("Null"));
    empty->setBayNumber(1);
    // The name set above is ignored in favour of a single space, while the bay number is kept.
    EXPECT_EQ(empty->inspectorName(), QStringLiteral(" "));
    EXPECT_EQ(empty->bayNumber(), 1);
    EXPECT_FALSE(empty->isDirty());
    // Unlike the bare base inspector, which has no view, this one supplies a widget.
    EXPECT_NE(empty->view(), nullptr);
    EXPECT_TRUE(empty->canInspect(nullptr));

    // The base keeps the name it was made under.
    InspectorGV plain;
    plain.setInspectorName(QStringLiteral("Graphic"));
    EXPECT_EQ(plain.inspectorName(), QStringLiteral("Graphic"));
}

} // namespace
} // namespace moldra
