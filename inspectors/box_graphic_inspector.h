// The inspector of box graphics and box groups: the box type (the standard button, groove
// or white-bezel look) or a custom box drawn with the graphic's own box
// (fill) and border (line) colours. Each control is one undo step on the
// selection: "Box Type" for the type and the custom switch, "Box Color" and
// "Box Border Color" for the colours; a grey slider records its colour when
// the mouse goes up, not while its knob is dragged. A new box takes the
// type and the switch, and with the switch on both colours, once the
// inspector has been shown.
//
// Controls (object names as the fields): styleIsCustomSwitch,
// boxTypeMatrix (tags 0 button, 1 groove, 2 white bezel), bgColorWell,
// bgGrayMatrix, bgGraySlider, borderColorWell, borderGrayMatrix,
// borderGraySlider.
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class Button;

class BoxGraphicInspector : public InspectorGV {
    MOLDRA_OBJECT(BoxGraphicInspector)
public:
    BoxGraphicInspector();
    ~BoxGraphicInspector() override;

    QString inspectorName() const override { return QStringLiteral("Box"); }
    void takeValuesFromTYG(Graphic* graphic) override;
    // The style and type, and with the custom style both colours.
    void loadValuesIntoTYG(Graphic* graphic) override;

    // --- Actions -------------------------------------------------------------------
    void changeBoxType(Object* sender);
    void changeUseCustom(Object* sender);
    void changeBgColor(Object* sender);
    void changeBorderCol(Object* sender);
    void changeBgGrayWithMatrix(Object* sender);
    void changeBorderGrayWithMatrix(Object* sender);
    void changeBgGray(Object* sender);
    void changeBorderGray(Object* sender);

protected:
    QWidget* makeInterface() override;

private:
    Button* styleIsCustomSwitch_ = nullptr;
    Matrix* boxTypeMatrix_ = nullptr;
    ColorWell* bgColorWell_ = nullptr;
    Matrix* bgGrayMatrix_ = nullptr;
    Slider* bgGraySlider_ = nullptr;
    ColorWell* borderColorWell_ = nullptr;
    Matrix* borderGrayMatrix_ = nullptr;
    Slider* borderGraySlider_ = nullptr;
};

} // namespace moldra
