/*
 * Handles the end of the session and the text alignment commands for the application. Once
 * launching has finished, two notifications and Qt's session-end handler lead to the application's
 * cleanUpWorld, except that a session ending without questions goes to saveForSessionEnd. The
 * alignment actions pass through setAlignment to the main window's field editor, and the same
 * lookup of that editor lets validateMenuItem decide whether the text items are enabled. The flag
 * observing_ records that the handlers were installed, so the destructor knows to remove them.
 */
#include "framework/app_delegate_kestrin.h"

#include "framework/app_kestrin.h"
#include "platform/logging.h"
#include "platform/menu_item.h"
#include "platform/notification_center.h"
#include "platform/qt_application.h"
#include "platform/window.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace moldra {

MOLDRA_DEFINE_CLASS(AppDelegateKestrin, Responder, 0,
    info.addAction("centerText:", actionOf(&AppDelegateKestrin::centerText));
    info.addAction("leftJustifyText:", actionOf(&AppDelegateKestrin::leftJustifyText));
    info.addAction("rightJustifyText:", actionOf(&AppDelegateKestrin::rightJustifyText));)

AppDelegateKestrin::~AppDelegateKestrin()
{
    // The installed handlers capture this object, so they must be gone before it is.
    if (observing_) {
        NotificationCenter::defaultCenter().removeObserver(this);
        if (QtApplication* qt = QtApplication::instance())
            qt->setSessionEndHandler({});
    }
}

void AppDelegateKestrin::openCommandLineFiles()
{
    qCWarning(lcApp, "AppDelegateKN subclass should implement");
}

void AppDelegateKestrin::applicationDidFinishLaunching(const Notification& notification)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto handler = [this](const Notification& n) { powerOff(n); };
    center.addObserver(this, handler, WorkspaceWillPowerOffNotification, notification.object);
    center.addObserver(this, handler, WorkspaceDidTerminateApplicationNotification, notification.object);
    if (QtApplication* qt = QtApplication::instance())
        qt->setSessionEndHandler([this](bool interactionAllowed) { return sessionWillEnd(interactionAllowed); });
    observing_ = true;
}

void AppDelegateKestrin::powerOff(const Notification&)
{
    // The answer of cleanUpWorld is dropped here, as a notification has no reply; sessionWillEnd
    // passes it on.
    if (AppKestrin* app = AppKestrin::shared())
        app->cleanUpWorld();
}

bool AppDelegateKestrin::sessionWillEnd(bool interactionAllowed)
{
    if (!interactionAllowed)
        return saveForSessionEnd();
    AppKestrin* app = AppKestrin::shared();
    // Without an application there is nothing to ask, so the session may end.
    return !app || app->cleanUpWorld();
}

QTextEdit* AppDelegateKestrin::fieldEditorInMainWindow() const
{
    AppKestrin* app = AppKestrin::shared();
    Window* main = app ? app->mainWindow() : nullptr;
    if (!main || !documentInWindow(main))
        return nullptr;
    return main->fieldEditor(false, app);
}

bool AppDelegateKestrin::isEditingText() const
{
    // The window keeps its shared editor, hidden, directly in its widget until
    // a view places it in itself to edit.
    QTextEdit* editor = fieldEditorInMainWindow();
    AppKestrin* app = AppKestrin::shared();
    QWidget* superview = editor ? editor->parentWidget() : nullptr;
    // An editor is found only through the application and its main window, so both exist once
    // superview is set.
    return superview && superview != app->mainWindow()->widget();
}

void AppDelegateKestrin::setAlignment(int alignment)
{
    QTextEdit* editor = fieldEditorInMainWindow();
    if (!editor)
        return;
    // Alignment 0, and any value other than 1 or 2, means left.
    Qt::Alignment qtAlignment = Qt::AlignLeft;
    if (alignment == 1)
        qtAlignment = Qt::AlignRight;
    else if (alignment == 2)
        qtAlignment = Qt::AlignHCenter;
    // The whole text takes the alignment, as a field editor holds one paragraph style.
    QTextCursor all(editor->document());
    // The cursor is a separate one, so the user's own selection in the editor is left as it was.
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(qtAlignment);
    all.mergeBlockFormat(format);
    if (QWidget* superview = editor->parentWidget())
        superview->update(editor->geometry());
}

void AppDelegateKestrin::centerText(Object*)
{
    setAlignment(2);
}

void AppDelegateKestrin::leftJustifyText(Object*)
{
    setAlignment(0);
}

void AppDelegateKestrin::rightJustifyText(Object*)
{
    setAlignment(1);
}

bool AppDelegateKestrin::validateMenuItem(MenuItem& item)
{
    // The colour actions are not in this class's own action table, but they follow the same rule.
    static const char* const textActions[] = {"centerText:",    "leftJustifyText:", "rightJustifyText:",
                                              "setBlackText:",  "setDarkGrayText:", "setLightGrayText:",
                                              "setWhiteText:"};
    for (const char* action : textActions)
        if (item.action() == action)
            return isEditingText();
    return true;
}

} // namespace moldra
