// A modal prompt for one line of text (an inspector asks for a name with
// it): a panel with a text field, OK and Revert.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace moldra {

class Window;

class GetStringValue : public Object {
    MOLDRA_OBJECT(GetStringValue)
public:
    GetStringValue();
    ~GetStringValue() override;

    // The one prompt of the program, with its panel built on first use.
    static std::shared_ptr<GetStringValue> instance();

    // Builds the panel "GetStringValue" and connects the outlets. Answers
    // false when it cannot be built (no widgets without a QApplication).
    bool loadNib();

    // Shows `s` in the field, selected, and runs the panel modally. Answers
    // the field's text after OK (the Return key, or stopModal), nothing
    // after Revert or when the text is empty. The panel leaves the screen
    // either way.
    std::optional<QString> runModalForString(const QString& s);

    // Stops the modal run; aborts it.
    void ok(Object* sender);
    void revert(Object* sender);

    // Outlets; not owned (the panel owns the controls, the prompt owns the
    // panel it built).
    QWidget* okRevertMatrix() const { return okRevertMatrix_; }
    void setOkRevertMatrix(QWidget* matrix) { okRevertMatrix_ = matrix; }
    Window* window() const { return window_; }
    void setWindow(Window* window) { window_ = window; }
    QLineEdit* stringField() const { return stringField_; }
    void setStringField(QLineEdit* field) { stringField_ = field; }

private:
    QWidget* okRevertMatrix_ = nullptr;
    Window* window_ = nullptr;
    QLineEdit* stringField_ = nullptr;
    std::unique_ptr<Window> ownedWindow_;
};

} // namespace moldra
