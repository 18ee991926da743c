// The custom line-width panel: one number field with OK and Cancel, run
// modally for a width the picker strip cannot offer. Return in the field
// confirms, as the OK button does. One panel serves the whole program.
#pragma once

#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/object.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace moldra {

class Panel;

class LineWidthCustom : public Object {
    MOLDRA_OBJECT(LineWidthCustom)
public:
    // The one panel, made on first use.
    static LineWidthCustom& shared();

    LineWidthCustom();
    ~LineWidthCustom() override;

    // Shows the value in the field, with its text selected, and runs the
    // panel until OK (true) or Cancel (false).
    bool runModalForValue(float value);
    // The field's value; a negative width is 0.
    float floatValue() const;

    void ok(Object* sender);
    void cancel(Object* sender);
    // The OK and Cancel matrix's action: column 1 is OK.
    void okCancel(Object* sender);
    // The field's action: editing that ended with Return clicks OK.
    void controlTextDidEndEditing(Object* sender);

    NumberField* field() const { return field_; }
    Matrix* okCancelMatrix() const { return okCancel_; }
    Panel* window() const { return window_.get(); }

private:
    void loadPanel();

    std::unique_ptr<Panel> window_;
    QPointer<QLabel> box1_;
    QPointer<NumberField> field_;
    QPointer<Matrix> okCancel_;
};

} // namespace moldra
