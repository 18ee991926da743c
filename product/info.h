// The Info panel: who the user is and which version of the program runs.
#pragma once

#include "framework/editor_controller.h"

#include <memory>

class QLineEdit;

namespace moldra {

class Info : public EditorController {
    MOLDRA_OBJECT(Info)
public:
    static constexpr bool neverMadeByName = true;

    Info();
    ~Info() override;

    // A new panel, built and filled in; none without widgets.
    static std::shared_ptr<Info> new_();

    bool loadNib();
    // The login name and the version text into their fields.
    void customize();
    // The panel key and in front.
    void showIt();
    void showPanel(Object* sender);
    void help(Object* sender);

    QLineEdit* youAreField() const { return youAreField_; }
    QLineEdit* versionField() const { return versionField_; }

private:
    QLineEdit* youAreField_ = nullptr;
    QLineEdit* versionField_ = nullptr;
    std::unique_ptr<Window> ownedWindow_;
};

// The user's login name, from the password database, else $USER.
QString loginName();

} // namespace moldra
