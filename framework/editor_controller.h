// The base of the modal OK/Revert panels (the value prompt, the info panel,
// the page-order panel): OK ends the application's modal run normally,
// Revert aborts it.
#pragma once

#include "platform/object.h"

class QWidget;

namespace moldra {

class Window;

class EditorController : public Object {
    MOLDRA_OBJECT(EditorController)
public:
    // Hook: a subclass runs its panel modally for `owner` and answers whether
    // the user confirmed. The base shows nothing and answers true.
    virtual bool runModalForOwner(Object* owner);

    // Stops the modal run (RunStoppedResponse).
    void ok(Object* sender);
    // Aborts it (RunAbortedResponse).
    void revert(Object* sender);

    // The panel's pair of OK and Revert buttons, and the panel; not owned.
    QWidget* okRevertMatrix() const { return okRevertMatrix_; }
    void setOkRevertMatrix(QWidget* matrix) { okRevertMatrix_ = matrix; }
    Window* window() const { return window_; }
    void setWindow(Window* window) { window_ = window; }

private:
    QWidget* okRevertMatrix_ = nullptr;
    Window* window_ = nullptr;
};

} // namespace moldra
