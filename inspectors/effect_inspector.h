// What the inspectors of effect graphics (outline, fill, copies, shadow,
// skew) share: the undoable edit of one attribute of the selection, the swap
// of two colours as one edit, showing and hiding groups of controls, and
// the guards on the values they send.
//
// Every control of these inspectors changes the selection in one undo
// step, named after the attribute; the selection is changed only when the
// user has finished with a control (a drag ends, a value is typed, a cell
// or a switch is clicked).
#pragma once

#include "inspectors/inspector.h"

#include "platform/attribute_value.h"

#include <functional>
#include <string_view>

namespace moldra {

class ColorWell;

class EffectInspector : public InspectorGV {
    MOLDRA_OBJECT(EffectInspector)
public:
    EffectInspector();
    ~EffectInspector() override;

    // A y shear (or a shadow's y value) of exactly 0 would make the
    // graphic's matrix singular: it becomes 0.01, as the drag controls give.
    static float nonZeroY(float y) { return y == 0 ? 0.01f : y; }
    // A count as the graphics keep it: 1 to the effect count limit.
    static int boundedCount(int count);

    // Shows or hides a control or a group of controls; the layout around it
    // closes up. Answers whether it is shown (not hidden by itself).
    static void showIn(QWidget* control, bool show);
    static bool isShown(const QWidget* control);

protected:
    // The undoable edit of one attribute of the selection (changeSelection)
    // with `alsoInside` run inside the change, before the setter
    // (a control of the inspector showing the value). Without a canvas only
    // `alsoInside` runs.
    void changeSelectionAnd(const char* getter, const char* setter, int type, const char* name,
        const AttributeValue& value, const std::function<void()>& alsoInside);
    // The setter with the value to every selected graphic that answers it,
    // through the controller; with drawing, the page shows the result and
    // the document hears of it.
    void performOnSelection(std::string_view setter, const AttributeValue& value, bool draw = true);

    // The two wells' colours swapped on the selection as one edit named
    // `name`: the wells exchange their colours, the first setter takes the
    // former second colour, the second setter the former first colour, and
    // the page is drawn once, after both.
    void flipColors(ColorWell* first, ColorWell* second, const char* get1, const char* get2, const char* set1,
        const char* set2, const char* name);

    // The one graphic selected on the canvas, or none.
    Graphic* selectedGraphic() const;
};

} // namespace moldra
