// The nudge inspector ("Nudge"): the selected graphic's position and size
// in the user's units, which the user edits to place or size the selection
// exactly, and two groups of arrows that move or resize the selection by a
// small step. The y field measures from the top of the page down to the top
// of the graphic. While a graphic is moved or resized with the mouse the
// fields follow it (loadBounds).
//
// Every edit is one undo step: "Move" for the position fields and the move
// arrows (a run of move arrows over one selection merges into one "Move",
// as keyboard nudges do), "Resize" for the size fields and each click of a
// size arrow.
#pragma once

#include "inspectors/inspector.h"

#include "platform/geometry.h"
#include "platform/number_field.h"

#include <optional>

namespace moldra {

class SizeLocInspector : public InspectorGV {
    MOLDRA_OBJECT(SizeLocInspector)
public:
    SizeLocInspector();
    ~SizeLocInspector() override;

    QString inspectorName() const override { return QStringLiteral("Nudge"); }
    void finalInit() override;

    // The four fields from the graphic's bounds (none: all empty).
    void loadBoundsOfIn(Graphic* graphic, GraphicView* canvas);
    // The four fields from a rectangle of the controller's canvas.
    void loadBounds(const Rect& bounds);
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    // New graphics keep the size the user drags.
    void loadValuesIntoTYG(Graphic*) override { }

    // A field's number; none when it is empty or not finite.
    static std::optional<float> floatForField(const NumberField* field);
    // The step of the arrows in points: 1, or with "Extra_Precise" 0.5, and
    // 0.25 while Alternate is held.
    static float nudgeStep(bool alternate);

    // Actions.
    void nudgeSize(Object* sender);
    void nudgeLoc(Object* sender);
    void setDimension(Object* sender);
    void setOrigin(Object* sender);

    const Rect& oldBounds() const { return oldBounds_; }
    NumberField* originX() const { return originX_; }
    NumberField* originY() const { return originY_; }
    NumberField* sizeW() const { return sizeW_; }
    NumberField* sizeH() const { return sizeH_; }

protected:
    QWidget* makeInterface() override;
    // The fields and arrows, laid out in a widget of their own, so that the
    // scale and rotation inspector shows them under its own controls.
    QWidget* makeNudgeControls(QWidget* parent);
    // Shows the bounds with the page height of the canvas.
    void showBounds(const Rect& bounds, float pageHeight);

private:
    // The arrow pressed, as a vector of `step` points.
    static std::optional<Point> arrowVector(Object* sender, float step);
    static bool alternateHeld(Object* sender);

    Rect oldBounds_;
    QPointer<NumberField> originX_;
    QPointer<NumberField> originY_;
    QPointer<NumberField> sizeW_;
    QPointer<NumberField> sizeH_;
};

} // namespace moldra
