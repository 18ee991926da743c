// The panel the value prompts share: one text field above Revert and OK,
// built in code. OK (and the Return key in the field) and Revert call back
// into the prompt that owns it, which ends its modal run.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace moldra {

class Window;

struct FieldPanelLook {
    float width = 0;
    // Object names of the panel's widget and of the field (tests find them
    // by these).
    QString panelName;
    QString fieldName;
    QString okTitle;
    QString revertTitle;
};

struct FieldPanel {
    std::unique_ptr<Window> window;
    // Owned by the window.
    QLineEdit* field = nullptr;
    QWidget* okRevertMatrix = nullptr;
};

// None without a QApplication (no widgets then).
std::optional<FieldPanel> makeFieldPanel(const FieldPanelLook& look, std::function<void()> ok,
    std::function<void()> revert);

// Selects the field's text, gives it the focus and runs `panel` modally;
// the panel leaves the screen afterwards. Answers whether the run was
// stopped (OK) rather than aborted (Revert).
bool runFieldPanel(Window& panel, QLineEdit& field);

} // namespace moldra
