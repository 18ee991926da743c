#include "platform/logging.h"
#include "platform/qt_application.h"

#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/window.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>
#include <QWindow>
#include <QtGui/qevent.h>

#include <csignal>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace moldra {

QString applicationDidBecomeActiveNotification()
{
    return QStringLiteral("ApplicationDidBecomeActiveNotification");
}

QString applicationDidResignActiveNotification()
{
    return QStringLiteral("ApplicationDidResignActiveNotification");
}

namespace {

// What watches the window that has the keyboard.
QMetaObject::Connection& focusWindowWatch()
{
    static QMetaObject::Connection connection;
    return connection;
}

QMetaObject::Connection& focusWindowGone()
{
    static QMetaObject::Connection connection;
    return connection;
}

// When the window that had the keyboard leaves the screen and the window
// system gives the keyboard to no window (there is no window manager to
// choose one), it goes back to the modal window, else the key window.
void giveKeyboardBack(const Application* app)
{
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return;
    QWidget* target = QApplication::activeModalWidget();
    if (!target) {
        const Window* key = app ? app->keyWindow() : nullptr;
        if (!key || !key->isVisible())
            key = app ? app->mainWindow() : nullptr;
        target = key && key->isVisible() ? key->widget() : nullptr;
    }
    if (target && target->isVisible())
        target->activateWindow();
}

} // namespace

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , active_(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    setQuitOnLastWindowClosed(false);
    // The window that has the keyboard going off the screen or away (a
    // dialog closed) gives the keyboard back; another program's window
    // taking it does not.
    connect(this, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        QObject::disconnect(focusWindowWatch());
        QObject::disconnect(focusWindowGone());
        if (!now)
            return;
        const auto giveBack = [this] {
            QMetaObject::invokeMethod(this, [this] { giveKeyboardBack(application()); }, Qt::QueuedConnection);
        };
        focusWindowWatch() = connect(now, &QWindow::visibleChanged, this, [giveBack](bool visible) {
            if (!visible)
                giveBack();
        });
        focusWindowGone() = connect(now, &QObject::destroyed, this, giveBack);
    });
    // A write past the file-size limit then fails with an error that its
    // caller reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // allowsInteraction asks the session manager for the right to ask.
        const bool interaction = manager.allowsInteraction();
        const bool mayEnd = commitSession(interaction);
        if (interaction)
            manager.release();
        if (!mayEnd)
            manager.cancel();
    });
}

void QtApplication::setSessionEndHandler(SessionEndHandler handler)
{
    sessionEndHandler_ = std::move(handler);
}

bool QtApplication::commitSession(bool interactionAllowed)
{
    return sessionEndHandler_ ? sessionEndHandler_(interactionAllowed) : true;
}

QtApplication::~QtApplication() = default;

QtApplication* QtApplication::instance()
{
    return dynamic_cast<QtApplication*>(QCoreApplication::instance());
}

Application* QtApplication::application() const
{
    return application_ ? application_ : Application::shared();
}

void QtApplication::setApplication(Application* application)
{
    application_ = application;
}

void QtApplication::setExceptionHandler(ExceptionHandler handler)
{
    handler_ = std::move(handler);
}

void QtApplication::logException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        qCWarning(lcApp).noquote() << "An exception escaped an event and was dropped:"
                             << (status == 0 && name ? name : typeid(e).name()) << "--" << e.what();
        std::free(name);
    } catch (...) {
        qCWarning(lcApp).noquote() << "An exception of unknown type escaped an event and was dropped";
    }
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // Handled outside the catch block: the handler may run a modal loop.
    handle(error);
    return false;
}

void QtApplication::handle(std::exception_ptr error)
{
    ++caught_;
    try {
        if (handler_)
            handler_(error);
        else
            logException(error);
    } catch (...) {
        qCWarning(lcApp).noquote() << "The exception handler failed; the original exception follows.";
        logException(error);
    }
}

bool QtApplication::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationStateChange)
        setActive(static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive);
    return QApplication::event(event);
}

void QtApplication::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    NotificationCenter::defaultCenter().post(
        active ? applicationDidBecomeActiveNotification() : applicationDidResignActiveNotification(), application());
}

} // namespace moldra
