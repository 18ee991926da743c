// The inspectors of the paragraph-text family:
//
// - TextGraphicInspector ("Paragraph Text"), for paragraph texts and
//   address blocks: the alignment of the text and its colour (a well and
//   four grey swatches). The colour is one "Text Color" step, which keeps
//   each text's runs for undo.
// - DateTextInspector (made under the name "DateText"), for date markers:
//   the alignment, whether the date is formatted and in which format, and
//   whether it keeps itself up to date. Format and updating are each one
//   undo step ("Date Format", "Date Update").
//
// Both set the alignment through the canvas ("Text Alignment", or the
// editor's paragraphs while a text is being edited). Alignment codes: 0 left,
// 1 right, 2 centred, 3 justified; they are the cells' tags.
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class Button;
class ColorWell;
class Matrix;

class TextGraphicInspector : public InspectorGV {
    MOLDRA_OBJECT(TextGraphicInspector)
public:
    TextGraphicInspector();
    ~TextGraphicInspector() override;

    QString inspectorName() const override { return QStringLiteral("Paragraph Text"); }

    // The alignment and colour common to the canvas's selection.
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;

    void changeTheTextColor(Object* well);
    void changeTextGray(Object* matrix);
    void changeAlignment(Object* matrix);

    Matrix* alignmentMatrix() const { return alignmentMatrix_; }
    Matrix* textGrayMatrix() const { return textGrayMatrix_; }
    ColorWell* colorWell() const { return colorWell_; }

protected:
    QWidget* makeInterface() override;

private:
    Matrix* alignmentMatrix_ = nullptr;
    Matrix* textGrayMatrix_ = nullptr;
    ColorWell* colorWell_ = nullptr;
};

class DateTextInspector : public InspectorGV {
    MOLDRA_OBJECT(DateTextInspector)
public:
    DateTextInspector();
    ~DateTextInspector() override;

    QString inspectorName() const override { return QStringLiteral("Date"); }

    void setIsUpdating(Object* sender);
    void changeFormat(Object* matrix);
    void changeIsFormatted(Object* sender);
    void changeAlignment(Object* matrix);
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    // -2 (no format): no cell, the switch off; else the format's cell and
    // the switch on.
    void setMatrixes(int format);

    int oldFormatTag() const { return oldFormatTag_; }
    Button* updatingFixedSwitch() const { return updatingFixedSwitch_; }
    Matrix* formatMatrix() const { return formatMatrix_; }
    Button* isFormattedSwitch() const { return isFormattedSwitch_; }
    Matrix* alignMatrix() const { return alignMatrix_; }

protected:
    QWidget* makeInterface() override;

private:
    int oldFormatTag_ = 0;
    Button* updatingFixedSwitch_ = nullptr;
    Matrix* formatMatrix_ = nullptr;
    Button* isFormattedSwitch_ = nullptr;
    Matrix* alignMatrix_ = nullptr;
};

} // namespace moldra
