/*
 * Gives the effect inspectors their shared edits of the selection and their handling of controls.
 * An edit builds a change object for the canvas, and inside recordAround it updates the
 * inspector's own controls and sends the setter to the selected graphics through the controller.
 * Without a canvas nothing is recorded.
 */
#include "inspectors/effect_inspector.h"

#include "canvas/flip_sel_change.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/selector_change.h"
#include "effects/meta_graphic.h"
#include "inspectors/inspector_controller.h"
#include "platform/accessors.h"
#include "platform/color_well.h"

#include <algorithm>
#include <memory>

namespace moldra {

MOLDRA_DEFINE_CLASS(EffectInspector, InspectorGV, 0)

namespace {

// The pairs the drag controls set in one edit, read as one point so that
// their undo records keep both values.
void registerPairGetters()
{
    // The static runs the registration once, however many inspectors are constructed.
    static const bool registered = [] {
        registerGetter<MetaGraphic>("deltaXAndY", [](const MetaGraphic& g) { return Point(g.deltaX(), g.deltaY()); });
        registerGetter<MetaGraphic>("xAndYShearPtr", [](const MetaGraphic& g) { return Point(g.xShear(), g.yShear()); });
        registerGetter<MetaGraphic>("xAndYShadPtr", [](const MetaGraphic& g) { return Point(g.shadX(), g.shadY()); });
        return true;
    }();
    (void)registered;
}

} // namespace

EffectInspector::EffectInspector()
{
    registerPairGetters();
}

EffectInspector::~EffectInspector() = default;

int EffectInspector::boundedCount(int count)
{
    // A count of 0 or less becomes 1.
    return std::clamp(count, 1, kEffectCountLimit);
}

void EffectInspector::showIn(QWidget* control, bool show)
{
    if (!control)
        return;
    // A hidden control keeps its place: nothing moves under the pointer
    // when a control shows or hides another, and the panel keeps its size.
    QSizePolicy policy = control->sizePolicy();
    if (!policy.retainSizeWhenHidden()) {
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
    // isHidden tells the control's own state, whatever its parents do, so this also works while
    // the panel is not on screen.
    if (control->isHidden() == show)
        control->setVisible(show);
}

bool EffectInspector::isShown(const QWidget* control)
{
    return control && !control->isHidden();
}

void EffectInspector::changeSelectionAnd(const char* getter, const char* setter, int type, const char* name,
    const AttributeValue& value, const std::function<void()>& alsoInside)
{
    GraphicView* canvas = graphicView();
    if (!canvas) {
        // The controls still follow the user's choice when there is no selection to change.
        alsoInside();
        return;
    }
    auto change = std::make_shared<SelectorChange>(canvas, getter, setter, type, QString::fromLatin1(name));
    recordAround(*change, [&] {
        alsoInside();
        performOnSelection(setter, value);
    });
}

void EffectInspector::performOnSelection(std::string_view setter, const AttributeValue& value, bool draw)
{
    if (InspectorController* owner = controller())
        owner->graphicsPerformWithAndDraw(setter, value, draw);
}

void EffectInspector::flipColors(ColorWell* first, ColorWell* second, const char* get1, const char* get2,
    const char* set1, const char* set2, const char* name)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !first || !second)
        return;
    auto change = std::make_shared<FlipSelChange>(canvas, get1, get2, set1, set2, 5, QString::fromLatin1(name));
    recordAround(*change, [&] {
        // Both colours are read before either well is set; otherwise the second would get back its
        // own colour. With red and blue, the wells become blue and red.
        const Color wasFirst = first->color();
        const Color wasSecond = second->color();
        first->setColor(wasSecond);
        second->setColor(wasFirst);
        // Sent without drawing, so that no state with the same colour on both attributes is drawn;
        // the next call draws the finished swap.
        performOnSelection(set2, wasFirst, false);
        performOnSelection(set1, wasSecond);
    });
}

Graphic* EffectInspector::selectedGraphic() const
{
    GraphicView* canvas = graphicView();
    return canvas ? canvas->selection().selectedGraphic() : nullptr;
}

} // namespace moldra
