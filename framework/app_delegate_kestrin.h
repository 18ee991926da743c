// The framework's base of the application delegate: it watches for the
// machine powering off, aligns the text being edited in the main window,
// and offers the launch hooks the product's delegate fills.
#pragma once

#include "platform/responder.h"

#include <QString>

class QTextEdit;

namespace moldra {

class MenuItem;
struct Notification;

// Posted by the platform when the session ends and the machine is about to
// power off.
inline const QString WorkspaceWillPowerOffNotification = QStringLiteral("WorkspaceWillPowerOffNotification");
// Posted by the platform when an application terminated.
inline const QString WorkspaceDidTerminateApplicationNotification =
    QStringLiteral("WorkspaceDidTerminateApplicationNotification");

class AppDelegateKestrin : public Responder {
    MOLDRA_OBJECT(AppDelegateKestrin)
public:
    AppDelegateKestrin() = default;
    ~AppDelegateKestrin() override;

    // Hook: prints that a subclass should open the command line's files.
    virtual void openCommandLineFiles();
    // Hook: nothing.
    virtual void noFilesWereOpened() { }
    // Hook: nothing.
    virtual void applicationWillFinishLaunching(const Notification&) { }
    // Registers powerOff for the power-off and application-terminated
    // notifications about the notification's object.
    virtual void applicationDidFinishLaunching(const Notification& notification);
    // Sends cleanUpWorld to the application.
    void powerOff(const Notification& notification);
    // The end of the desktop session (the Qt application's session-end
    // handler, installed with the notifications): with questions allowed,
    // the power-off path, whose cleanUpWorld asks about unsaved documents
    // and answers whether the session may end; without, saveForSessionEnd.
    bool sessionWillEnd(bool interactionAllowed);
    // Hook: keeps what the end of a session without questions would lose.
    // Nothing here; answers whether the session may end.
    virtual bool saveForSessionEnd() { return true; }

    // Field editor of the main window: centred (2), left (0), right (1).
    void centerText(Object* sender);
    void leftJustifyText(Object* sender);
    void rightJustifyText(Object* sender);
    // The alignment and text colour items are enabled only while text is
    // being edited in the main window; every other item is enabled.
    bool validateMenuItem(MenuItem& item) override;

    // Hooks that do nothing.
    virtual void sendMailFromNameCompany(const QString&, const QString&, const QString&, const QString&) { }
    virtual void doInfoIfNeedBeNameCompany(const QString&, const QString&, const QString&) { }
    virtual void setHelpTopic(const QString&) { }
    virtual void appWillShowHelpPanel(Object*, Object*) { }

private:
    // The field editor of the main window, without making one, when the
    // main window shows a document; none otherwise.
    QTextEdit* fieldEditorInMainWindow() const;
    // The field editor of the main window is placed in a view.
    bool isEditingText() const;
    void setAlignment(int alignment);
    bool observing_ = false;
};

} // namespace moldra
