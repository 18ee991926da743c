// The graphic inspector ("Graphic"): the drawing attributes of any graphic:
// fill colour, fill mode, line cap, join and arrows, dash, miter limit,
// flatness, closed path and the note written into PostScript output. It is
// a plain graphic's second inspector, the inspector of lines and paths, and
// every new graphic takes its values once it has been shown.
//
// Each control is one undo step named after the attribute ("Color", "Fill
// Type", "Line Cap", "Arrow", "Line Join", "Close Path", "Dash", "Miter
// Limit", "Line Flat", "Note"). The miter limit is kept within [0.142, 100]
// and the flatness within [0.2, 100]; a new graphic gets a flatness within
// [1, 100] and a miter limit of at least 1.
#pragma once

#include "inspectors/inspector.h"

#include "platform/color.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"

namespace moldra {

class GraphicInspector : public InspectorGV {
    MOLDRA_OBJECT(GraphicInspector)
public:
    GraphicInspector();
    ~GraphicInspector() override;

    QString inspectorName() const override { return QStringLiteral("Graphic"); }
    void finalInit() override;

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    Inspector* initializeGraphic(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;

    // Actions.
    void alterFillColor(Object* sender);
    void alterFill(Object* sender);
    void alterLineCap(Object* sender);
    void alterLineArrow(Object* sender);
    void alterLineJoin(Object* sender);
    void alterClosePath(Object* sender);
    void alterDash(Object* sender);
    void alterMiterLimit(Object* sender);
    void alterFlat(Object* sender);
    void changeTheNote(Object* sender);

    // A value clamped as the fields are: not above `low` gives `low`, not
    // below 100 gives 100.
    static float clampField(float value, float low);

    ColorWell* fillColorWell() const { return fillColorWell_; }
    Matrix* filledButton() const { return filledButton_; }
    Matrix* lineCapButton() const { return lineCapButton_; }
    Matrix* lineArrowButton() const { return lineArrowButton_; }
    Matrix* lineJoinButton() const { return lineJoinButton_; }
    Matrix* closePathButton() const { return closePathButton_; }
    Matrix* dashMatrix() const { return dashMatrix_; }
    NumberField* miterField() const { return miterField_; }
    NumberField* flatField() const { return flatField_; }
    TextField* noteField() const { return noteField_; }

protected:
    QWidget* makeInterface() override;

private:
    // The last values shown.
    Color oldColor_;
    int oldFill_ = 0;
    int oldLineCap_ = 0;
    int oldLineJoin_ = 0;
    int oldArrow_ = 0;
    int oldClosepath_ = 0;
    int oldDash_ = 0;
    float oldMiter_ = 10;
    float oldFlat_ = 1;

    QPointer<ColorWell> fillColorWell_;
    QPointer<Matrix> filledButton_;
    QPointer<Matrix> lineCapButton_;
    QPointer<Matrix> lineArrowButton_;
    QPointer<Matrix> lineJoinButton_;
    QPointer<Matrix> closePathButton_;
    QPointer<Matrix> dashMatrix_;
    QPointer<NumberField> miterField_;
    QPointer<NumberField> flatField_;
    QPointer<TextField> noteField_;
};

} // namespace moldra
