// TyphraController: the effect switches, the values that go between the
// panel and graphics, and the reset of the effect defaults.

#include "inspectors/typhra_controller.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/selector_change.h"
#include "graphics/graphic.h"
#include "inspectors/fill_inspector.h"
#include "inspectors/font_kern_inspector.h"
#include "inspectors/outline_inspector.h"
#include "inspectors/inspector.h"
#include "inspectors/scale_rot_inspector.h"

#include "platform/accessors.h"
#include "platform/button.h"
#include "platform/panel.h"

namespace moldra {

namespace {

// An attribute the graphic does not have counts as off, so callers can ask about every effect
// without testing the graphic's kind first.
bool isOn(const Graphic& graphic, const char* getter)
{
    const std::optional<AttributeValue> value = getAttribute(graphic, getter);
    return value && *value == AttributeValue(true);
}

} // namespace

// Ties together what one effect needs: the attribute to read, the action that writes it, the undo
// step's name, and the name and bay by which child() finds its inspector.
struct TyphraController::EffectRow {
    const char* getter;
    const char* setter;
    const char* changeName;
    const char* inspector;
    int bay;
};

// The row must be 0 to 4; it is not checked. The order is fixed by its users: the hideShow actions
// pass these numbers, effectSwitch is asked by the same ones, and hideShowEffect tests for 1
// (fill) and 2 (multiple).
const TyphraController::EffectRow& TyphraController::effectRow(int row)
{
    static const EffectRow rows[5] = {
        { "useOutline", "changeUseOutline:", "Use Outline", "Outline", 0 },
        { "useFill", "changeUseFill:", "Use Fill", "Fill", 1 },
        { "useMultiple", "changeUseMultiple:", "Use Multiple", "Multiple", 0 },
        { "useSkew", "changeUseSkew:", "Use Skew", "Skew", 1 },
        { "useShadow", "changeUseShadow:", "Use Shadow", "Shadow", 0 },
    };
    return rows[row];
}

Inspector* TyphraController::effectInspector(int row)
{
    const EffectRow& effect = effectRow(row);
    return child(QString::fromLatin1(effect.inspector), effect.bay);
}

// Puts back the value it found rather than false, so a step run while display is already off
// leaves it off for the caller.
template <class Step>
void TyphraController::withoutDisplay(Step step)
{
    const bool was = displayDisabled_;
    displayDisabled_ = true;
    step();
    displayDisabled_ = was;
}

// --- Edits -------------------------------------------------------------------------------

void TyphraController::graphicsPerformWith(std::string_view setter, const AttributeValue& argument)
{
    // The flag is read when the edit is made: inside withoutDisplay or resetDefaults an edit
    // reaches the graphics but is not drawn.
    graphicsPerformWithAndDraw(setter, argument, !displayDisabled_);
}

void TyphraController::graphicsPerform(std::string_view setter)
{
    graphicsPerformAndDraw(setter, !displayDisabled_);
}

void TyphraController::graphicsPerformMessage(const std::function<void(Graphic&)>& message)
{
    graphicsPerformMessageAndDraw(message, !displayDisabled_);
}

// --- Panel and graphics ----------------------------------------------------------------

void TyphraController::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic)
        return;
    // Controls are being set from the graphic here, so any edit they pass back through
    // graphicsPerformWith must not draw.
    withoutDisplay([this, graphic] {
        if (Inspector* scale = scaleRotInspector())
            scale->takeValuesFromTYG(graphic);
        if (graphic->isKindOf("TYGraphic"))
            if (Inspector* text = existingChild(QStringLiteral("FontKern")))
                text->takeValuesFromTYG(graphic);
        // Every switch is set, on or off, so none keeps the state of the graphic shown before.
        for (int row = 0; row < 5; ++row)
            if (Button* effect = effectSwitch(row))
                effect->setState(isOn(*graphic, effectRow(row).getter) ? 1 : 0);
    });
}

void TyphraController::takeAllValuesFromTYG(Graphic* graphic)
{
    if (!graphic)
        return;
    // The switches and the basic values come first; the inspectors that depend on the layout and
    // on the effects in use follow.
    takeValuesFromTYG(graphic);
    // The inspectors loadValuesIntoTYG writes from show this graphic's values.
    withoutDisplay([this, graphic] {
        const auto take = [graphic](Inspector* inspector) {
            // An inspector that is missing or not loaded is passed over, so take() may be given
            // null.
            if (inspector && inspector->isLoaded())
                inspector->takeValuesFromTYG(graphic);
        };
        take(lineInspector());
        if (graphic->isKindOf("TYGraphic")) {
            // Layout 1 has its values in roseObj() and layouts 2 to 4 in radiusObj(). Any other
            // layout, such as 0, has no inspector of its own and gives null.
            const int layout = graphic->effect();
            take(layout == 1 ? roseObj() : layout >= 2 && layout <= 4 ? radiusObj() : nullptr);
        }
        for (int row = 0; row < 5; ++row)
            if (isOn(*graphic, effectRow(row).getter))
                take(effectInspector(row));
    });
}

// The way back from takeAllValuesFromTYG: writes the line values, the layout with its values, and
// the effects into the graphic. It writes directly and opens no undo change itself, so a caller
// that needs an undo step must provide one.
void TyphraController::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic)
        return;
    if (Inspector* line = lineInspector())
        line->initializeGraphic(graphic);
    if (graphic->isKindOf("TYGraphic")) {
        // The layout shown in the Super Text inspector, then that layout's values.
        auto* text = dynamic_cast<FontKernInspector*>(fontKern());
        // Read from the panel, not from the graphic, because the panel is the source here. With
        // the inspector not loaded it is -1, which matches no layout, so neither the rose nor the
        // radius values are written.
        const int layout = text && text->isLoaded() ? text->modeMatrix()->selectedTag() : -1;
        if (text)
            text->initializeGraphic(graphic);
        if (Inspector* values = layout == 1 ? roseObj() : layout >= 2 && layout <= 4 ? radiusObj() : nullptr)
            values->loadValuesIntoTYG(graphic);
    }
    for (int row = 0; row < 5; ++row) {
        Button* effect = effectSwitch(row);
        if (!effect)
            continue;
        const bool on = effect->state() != 0;
        // The attribute is written for off as well as on, so an effect the graphic had is cleared
        // when its switch is off. Only effects that are on get their inspector's values.
        setAttribute(*graphic, effectRow(row).setter, on);
        if (on)
            if (Inspector* inspector = effectInspector(row))
                inspector->loadValuesIntoTYG(graphic);
    }
}

void TyphraController::loadValues()
{
    GraphicView* view = graphicView();
    Graphic* graphic = view ? view->selection().selectedGraphic() : nullptr;
    // Set even when it is null, so that a graphic selected earlier is not kept once nothing is
    // selected; loadAllValues relies on this for its early return.
    setSelectedGraphic(graphic);
    if (graphic)
        loadValuesIntoTYG(graphic);
}

// Adds what loadValues leaves out: the values of the layouts and effects not in use, so that
// turning one on later finds the panel's values already in the graphic.
void TyphraController::loadAllValues()
{
    loadValues();
    Graphic* graphic = selectedGraphic();
    if (!graphic)
        return;
    if (graphic->isKindOf("TYGraphic")) {
        // This time the graphic's own layout decides. With layout 3 only the rose values are
        // written here; with layout 0 both the rose and the radius values are.
        const int layout = graphic->effect();
        if (Inspector* rose = roseObj(); rose && layout != 1)
            rose->loadValuesIntoTYG(graphic);
        if (Inspector* radius = radiusObj(); radius && !(layout >= 2 && layout <= 4))
            radius->loadValuesIntoTYG(graphic);
    }
    for (int row = 0; row < 5; ++row) {
        Button* effect = effectSwitch(row);
        // The opposite test to loadValuesIntoTYG: effects that are on were written there, so only
        // those that are off remain.
        if (effect && effect->state() == 0)
            if (Inspector* inspector = effectInspector(row))
                inspector->loadValuesIntoTYG(graphic);
    }
}

// The result says only that there was a view. An empty selection or a null inspector still gives
// true, with nothing written.
bool TyphraController::loadAttributesOf(Inspector* inspector)
{
    GraphicView* view = graphicView();
    if (!view)
        return false;
    withoutDisplay([view, inspector] {
        const std::vector<GraphicPtr> selection = view->selectedGraphics();
        // Goes from the end of the selection to its start, so the first MetaGraphic in the list is
        // the last one written.
        for (auto graphic = selection.rbegin(); graphic != selection.rend(); ++graphic)
            if (inspector && (*graphic)->isKindOf("MetaGraphic"))
                inspector->loadValuesIntoTYG(graphic->get());
    });
    return true;
}

// --- Effect switches -------------------------------------------------------------------

void TyphraController::hideShowEffect(int row, Object* sender)
{
    auto* effect = dynamic_cast<Button*>(sender);
    GraphicView* view = graphicView();
    if (!effect || !view)
        return;
    const EffectRow& rowInfo = effectRow(row);
    // The button has already changed when it sends its action, so its state is the wanted new
    // value, not the old one.
    const bool on = effect->state() != 0;
    auto change = std::make_shared<SelectorChange>(view, rowInfo.getter, rowInfo.setter, 3,
        QString::fromLatin1(rowInfo.changeName));
    // The setter must run between startChange and endChange, so that the edit belongs to this undo
    // step.
    change->startChange();
    graphicsPerformWith(rowInfo.setter, on);
    change->endChange();
    Inspector* inspector = effectInspector(row);
    // Turning an effect on only brings up its inspector. Everything below concerns turning one
    // off.
    if (on) {
        loadInspector(inspector);
        return;
    }
    removeInspector(inspector);
    // The outline and fill inspectors shown follow: without a fill the
    // outline offers to fill the top copy; without copies neither offers
    // the top copy alone.
    auto* outline = dynamic_cast<OutlineInspector*>(existingChild(QStringLiteral("Outline")));
    auto* fill = dynamic_cast<FillInspector*>(existingChild(QStringLiteral("Fill")));
    // An inspector that exists but is not loaded is left alone; only one that is loaded has its
    // controls adjusted.
    const bool outlineShown = outline && !notLoadedYet(outline) && outline->isLoaded();
    const bool fillShown = fill && !notLoadedYet(fill) && fill->isLoaded();
    if (row == 1 && outlineShown)
        outline->hideShowFillTop(true);
    if (row == 2) {
        if (outlineShown)
            outline->hideShowTopOnly(false);
        if (fillShown)
            fill->hideShowTopOnly(false);
    }
}

void TyphraController::hideShowOutline(Object* sender)
{
    hideShowEffect(0, sender);
}

void TyphraController::hideShowFill(Object* sender)
{
    hideShowEffect(1, sender);
}

void TyphraController::hideShowMultiple(Object* sender)
{
    hideShowEffect(2, sender);
}

void TyphraController::hideShowSkew(Object* sender)
{
    hideShowEffect(3, sender);
}

void TyphraController::hideShowShadow(Object* sender)
{
    hideShowEffect(4, sender);
}

// Changes the buttons alone. The graphics keep their effects, which is why resetDefaults turns
// those off separately.
void TyphraController::resetSwitches()
{
    for (int row = 0; row < 5; ++row)
        if (Button* effect = effectSwitch(row))
            effect->setState(0);
}

// --- Reset ----------------------------------------------------------------------------

void TyphraController::resetDefaults()
{
    // Keeps edits that the inspectors pass back during the reset from drawing one by one;
    // resetDefaultsAndDisplay can then draw once at the end.
    displayDisabled_ = true;
    resetSwitches();
    // The graphic looked at last may be gone by now: it is none then.
    Graphic* graphic = selectedGraphic();
    GraphicView* view = graphicView();
    // The reset turns the effects of the graphic shown off; each that goes
    // off is an undo step of its own, as with its switch.
    if (graphic && view && view->selection().selectedGraphic() == graphic) {
        for (int row = 0; row < 5; ++row) {
            const EffectRow& effect = effectRow(row);
            // An effect that is already off is skipped, so it leaves no undo step that changes
            // nothing. With fill and shadow on, the loop makes two steps.
            if (!isOn(*graphic, effect.getter))
                continue;
            auto change = std::make_shared<SelectorChange>(view, effect.getter, effect.setter, 3,
                QString::fromLatin1(effect.changeName));
            change->startChange();
            graphicsPerformWithAndDraw(effect.setter, false, false);
            change->endChange();
        }
    }
    if (graphic) {
        // A Super Text shown goes back to the straight layout as a step of
        // its own too; other graphics have no layout to lose.
        if (graphic->isKindOf("TYGraphic") && graphic->effect() != 0 && view && view->selection().selectedGraphic() == graphic) {
            auto change = std::make_shared<SelectorChange>(view, "effect", "setEffect:", 1, QStringLiteral("Text Path"));
            change->startChange();
            graphicsPerformWithAndDraw("setEffect:", 0, false);
            change->endChange();
        } else {
            graphic->setEffect(0);
        }
    }
    if (auto* scale = dynamic_cast<ScaleRotInspector*>(scaleRotInspector()))
        scale->resetDefaults();
    for (Inspector* inspector : { skew(), shadow(), existingChild(QStringLiteral("Radius")) })
        if (inspector)
            inspector->performAction("resetDefaults", this);
    auto* text = dynamic_cast<FontKernInspector*>(existingChild(QStringLiteral("FontKern")));
    // Tag 0 agrees with the layout 0 given to the graphic above. Otherwise the next
    // loadValuesIntoTYG would read the old layout from the panel and write it back.
    if (text && text->isLoaded())
        text->modeMatrix()->selectCellWithTag(0);
    // Only what the reset resets reaches the graphic, each as its own step
    // (above): writing every inspector's values into it would give it what
    // those inspectors last showed of another graphic, with no undo.
    setSelectedGraphic(view ? view->selection().selectedGraphic() : nullptr);
    // Kerning goes too, in a "Clear Kerning" step that keeps the values.
    if (text && text->isLoaded() && view && selectionHasSuperText(*view, true))
        text->resetKernArray(this);
    displayDisabled_ = false;
}

// Without display the reset is still made in full; only the drawing is left to the caller.
void TyphraController::resetDefaultsAndDisplay(bool display)
{
    resetDefaults();
    if (!display)
        return;
    if (GraphicView* view = graphicView()) {
        // The reset made its edits without drawing, so the caches are freed first and the graphics
        // are drawn anew, then the window is flushed to show them.
        view->graphicsPerformAndDraw([](Graphic& g) { g.freeCache(); }, true);
        flushCanvasWindow(view);
    }
}

} // namespace moldra
