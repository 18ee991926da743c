// A modal panel that asks for a whole number: OK answers it, Revert -1.
// Nothing in the program asks for one yet; commands that need a number
// take it from here.
#pragma once

#include "framework/editor_controller.h"

#include <memory>

class QLineEdit;

namespace moldra {

class GetValue : public EditorController {
    MOLDRA_OBJECT(GetValue)
public:
    static constexpr bool neverMadeByName = true;

    GetValue();
    ~GetValue() override;

    // The one panel of the program, built on first use; none without widgets.
    static std::shared_ptr<GetValue> new_();
    bool loadNib();

    // Runs the panel with the field's text selected: the field's integer
    // after OK (Return too), -1 after Revert. The panel leaves the screen.
    int runModal();

    QLineEdit* numberField() const { return numberField_; }

private:
    QLineEdit* numberField_ = nullptr;
    std::unique_ptr<Window> ownedWindow_;
};

} // namespace moldra
