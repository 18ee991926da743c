/*
 * Shows the selection's bounds in the user's units and turns typed numbers and arrow clicks into
 * changes of the selection. Inside, everything is in points with y running up from the bottom of
 * the page; only showBounds and the two field actions convert, and they also turn y over. Loading
 * runs from the graphic through loadBoundsOfIn to showBounds. The field actions and nudgeSize
 * bracket their message to the graphics with startChange and endChange, while nudgeLoc leaves the
 * move to the canvas.
 */
#include "inspectors/size_loc_inspector.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/move_to_graphics_change.h"
#include "canvas/size_by_graphics_change.h"
#include "canvas/size_to_graphics_change.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "inspectors/button_row.h"
#include "inspectors/inspector_controller.h"

#include "platform/event.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace moldra {

// These names are the strings that makeNudgeControls gives to the fields and arrows, so a name has
// to be changed in both places.
MOLDRA_DEFINE_CLASS(SizeLocInspector, InspectorGV, 0,
    info.addAction("nudgeSize:", actionOf(&SizeLocInspector::nudgeSize));
    info.addAction("nudgeLoc:", actionOf(&SizeLocInspector::nudgeLoc));
    info.addAction("setDimension:", actionOf(&SizeLocInspector::setDimension));
    info.addAction("setOrigin:", actionOf(&SizeLocInspector::setOrigin));)

namespace {

// The arrow matrices send their action after the release; the keys held at
// that click decide the step, so each matrix keeps them.
const char* const clickModifiersProperty = "moldraClickModifiers";

// Notes the modifier keys of a mouse press or release in a property of the watched widget, where
// alternateHeld reads them when the action arrives. The release overwrites the press, so the keys
// held at the release count.
class ClickModifiers : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            watched->setProperty(clickModifiersProperty, uint(modifierFlagsFromQt(mouse->modifiers())));
        }
        // False lets the event go on to the matrix, which still has to handle the click.
        return false;
    }
};

// Tags 0 left, 1 right, 2 up, 3 down.
Matrix* makeArrows(QWidget* parent, const char* name, Object* target, const char* action)
{
    Matrix* arrows = makeButtonRow(parent, name, { "\u2190", "\u2192", "\u2191", "\u2193" }, target, action,
        QSize(28, 24), MomentaryPushButton);
    // The matrix is the filter's parent and deletes it along with itself.
    arrows->installEventFilter(new ClickModifiers(arrows));
    return arrows;
}

NumberField* makeField(QWidget* parent, const char* name, Object* target, const char* action)
{
    auto* field = new NumberField(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFloatingPointFormat(false, 5, 3);
    // Empty means "no value": nothing is changed.
    field->setAllowsEmpty(true);
    field->setTargetAndAction(target, action);
    return field;
}

// Without a canvas the height counts as 0, so a y shown then is not measured from a real page.
float pageHeightOf(const GraphicView* canvas)
{
    return canvas ? canvas->bounds().size.height : 0.0f;
}

} // namespace

SizeLocInspector::SizeLocInspector() = default;

SizeLocInspector::~SizeLocInspector() = default;

QWidget* SizeLocInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SizeLocInspector"));
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(makeNudgeControls(content));
    layout->addStretch();
    return content;
}

// Both fields of a pair share one action, because setOrigin and setDimension read the two values
// together.
QWidget* SizeLocInspector::makeNudgeControls(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    originX_ = makeField(box, "OriginX", this, "setOrigin:");
    originY_ = makeField(box, "OriginY", this, "setOrigin:");
    sizeW_ = makeField(box, "SizeW", this, "setDimension:");
    sizeH_ = makeField(box, "SizeH", this, "setDimension:");
    grid->addWidget(new QLabel(QStringLiteral("X"), box), 0, 0);
    grid->addWidget(originX_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), box), 0, 2);
    grid->addWidget(originY_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("W"), box), 1, 0);
    grid->addWidget(sizeW_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("H"), box), 1, 2);
    grid->addWidget(sizeH_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Move"), box), 2, 0, 1, 2);
    grid->addWidget(makeArrows(box, "NudgeLoc", this, "nudgeLoc:"), 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Size"), box), 3, 0, 1, 2);
    grid->addWidget(makeArrows(box, "NudgeSize", this, "nudgeSize:"), 3, 2, 1, 2);
    return box;
}

void SizeLocInspector::finalInit()
{
    // A width or height must be a positive number; x and y may be anything.
    for (NumberField* field : { sizeW_.data(), sizeH_.data() })
        if (field)
            field->setMinimum(0, true);
}

// --- Showing bounds ----------------------------------------------------------------------

void SizeLocInspector::showBounds(const Rect& bounds, float pageHeight)
{
    // The fields are tested one by one, since they are null until the interface is made and again
    // once their widgets are deleted. The y shown is the distance from the page's top to the
    // graphic's top: on a page 792 high, an origin y of 548 and a height of 100 give 792 - 548 -
    // 100 = 144 points, shown as 2 when the conversion is 72.
    const float conversion = AppKestrin::conversion();
    if (sizeW_)
        sizeW_->setFloatValue(bounds.size.width / conversion);
    if (sizeH_)
        sizeH_->setFloatValue(bounds.size.height / conversion);
    if (originX_)
        originX_->setFloatValue(bounds.origin.x / conversion);
    if (originY_)
        originY_->setFloatValue((pageHeight - bounds.origin.y - bounds.size.height) / conversion);
}

// Without a graphic the fields are emptied, but oldBounds_ keeps the bounds of the last graphic
// loaded.
void SizeLocInspector::loadBoundsOfIn(Graphic* graphic, GraphicView* canvas)
{
    if (!graphic) {
        for (NumberField* field : { originX_.data(), originY_.data(), sizeW_.data(), sizeH_.data() })
            if (field)
                field->clearValue();
        return;
    }
    oldBounds_ = graphic->bounds();
    showBounds(oldBounds_, pageHeightOf(canvas));
}

// oldBounds_ is left alone, so while a drag is being followed it still holds what was last loaded
// from a graphic.
void SizeLocInspector::loadBounds(const Rect& bounds)
{
    showBounds(bounds, pageHeightOf(graphicView()));
}

void SizeLocInspector::takeValuesFromTYG(Graphic* graphic)
{
    loadBoundsOfIn(graphic, graphicView());
}

// The list passed in is not used; the graphic comes from the canvas's own selection.
void SizeLocInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* canvas)
{
    loadBoundsOfIn(canvas ? canvas->selection().selectedGraphic() : nullptr, canvas);
}

// --- Reading fields --------------------------------------------------------------------

std::optional<float> SizeLocInspector::floatForField(const NumberField* field)
{
    if (!field || !field->hasValue())
        return std::nullopt;
    const float value = field->floatValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Alternate makes a difference only with "Extra_Precise" set; otherwise the step is 1 either way.
float SizeLocInspector::nudgeStep(bool alternate)
{
    if (!KNGetDefaultBoolValue(QStringLiteral("Extra_Precise")))
        return 1.0f;
    return alternate ? 0.25f : 0.5f;
}

// A sender that is no widget, or has had no click noted yet, gives 0 and so counts as Alternate
// not held.
bool SizeLocInspector::alternateHeld(Object* sender)
{
    auto* widget = dynamic_cast<QWidget*>(sender);
    const uint flags = widget ? widget->property(clickModifiersProperty).toUInt() : 0;
    return (flags & AlternateKeyFlag) != 0;
}

// Up is positive y, as in the page's coordinates. The same vector serves as a size change: right
// and up enlarge, left and down shrink. With a step of 0.5, the down arrow gives (0, -0.5). A
// sender that is no matrix, or a tag outside 0 to 3, gives nothing, and the action then stops.
std::optional<Point> SizeLocInspector::arrowVector(Object* sender, float step)
{
    auto* arrows = dynamic_cast<Matrix*>(sender);
    switch (arrows ? arrows->selectedTag() : -1) {
    case 0:
        return Point(-step, 0);
    case 1:
        return Point(step, 0);
    case 2:
        return Point(0, step);
    case 3:
        return Point(0, -step);
    default:
        return std::nullopt;
    }
}

// --- Actions ---------------------------------------------------------------------------

void SizeLocInspector::nudgeSize(Object* sender)
{
    const std::optional<Point> vector = arrowVector(sender, nudgeStep(alternateHeld(sender)));
    GraphicView* canvas = graphicView();
    if (!vector || !canvas)
        return;
    const Size delta(vector->x, vector->y);
    // The change has to be started before the graphics are resized and ended after, so that the
    // resizing falls within this one undo step.
    auto change = std::make_shared<SizeByGraphicsChange>(canvas, delta);
    change->startChange();
    controller()->graphicsPerformWith("changeSizeBy:", delta);
    change->endChange();
    // The new size did not come from the fields, so they are loaded again.
    loadBoundsOfIn(canvas->selection().selectedGraphic(), canvas);
}

void SizeLocInspector::nudgeLoc(Object* sender)
{
    const std::optional<Point> vector = arrowVector(sender, nudgeStep(alternateHeld(sender)));
    GraphicView* canvas = graphicView();
    if (!vector || !canvas)
        return;
    // No change object is made here, unlike in the other actions: the canvas does the move, and
    // this is how a run of arrow clicks can merge into one "Move".
    canvas->moveGraphicsByAndDraw(*vector, true);
    canvas->lastChanceInNudge();
    flushCanvasWindow(canvas);
    loadBoundsOfIn(canvas->selection().selectedGraphic(), canvas);
}

void SizeLocInspector::setDimension(Object*)
{
    GraphicView* canvas = graphicView();
    const std::optional<float> height = floatForField(sizeH_);
    const std::optional<float> width = floatForField(sizeW_);
    // Both numbers are needed even if only one was edited; an empty field stops the action rather
    // than counting as 0.
    if (!canvas || !height || !width)
        return;
    const Size size(float(convertToPoints(*width)), float(convertToPoints(*height)));
    // Tested again in points, whatever minimum the fields have. In this negated form a NaN is
    // refused too.
    if (!(size.width > 0 && size.height > 0))
        return;
    auto change = std::make_shared<SizeToGraphicsChange>(canvas, size);
    change->startChange();
    controller()->graphicsPerformWith("sizeToSize:", size);
    change->endChange();
}

void SizeLocInspector::setOrigin(Object*)
{
    GraphicView* canvas = graphicView();
    const std::optional<float> y = floatForField(originY_);
    const std::optional<float> x = floatForField(originX_);
    if (!canvas || !y || !x)
        return;
    const Size page = canvas->bounds().size;
    // Turns the field's y back into the page's: 144 points down a page 792 high puts the top edge
    // at 648. With y at -10 points the top would be 802, above the page, and becomes 772.
    float top = page.height - float(convertToPoints(*y));
    float left = float(convertToPoints(*x));
    // A place off the page comes back 20 points inside its far edge.
    if (left > page.width)
        left = page.width - 20;
    if (top > page.height)
        top = page.height - 20;
    // This is the upper left corner, not the origin of the bounds, so the graphic's height is not
    // needed here.
    const Point corner(left, top);
    auto change = std::make_shared<MoveToGraphicsChange>(canvas, corner);
    change->startChange();
    controller()->graphicsPerformWith("moveUpperLeftTo:", corner);
    change->endChange();
}

} // namespace moldra
