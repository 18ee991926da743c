// The Qt side of the application object: the process's QApplication, which
// dispatches every event, keeps exceptions from escaping the event loop, and
// follows the application's activation.
//
// An exception that escapes the handler of an event is caught where that
// event is dispatched (QCoreApplication::notify, also inside nested loops
// such as modal sessions and alerts) and handed to the installed exception
// handler; the event counts as not handled and the loop goes on with the
// next event. The default handler logs the exception. The crash reporter
// installs its own.
//
// The model side is Application (platform/application.h): the window list,
// key and main window and the action dispatch. This object reaches it
// through application(), the one set here or else Application::shared().
//
// Activation: when the application becomes active or inactive (Qt's
// application state, QEvent::ApplicationStateChange) it posts
// applicationDidBecomeActiveNotification or
// applicationDidResignActiveNotification on the default notification
// centre, with the model application as the object. Panels hide and show
// again on these (platform/panel.h).
//
// End of the desktop session: when the session manager asks the program to
// commit its data, the session-end handler runs (commitSession) with whether
// the user may still be asked; when it answers false the program asks the
// session manager to cancel the shutdown.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace moldra {

class Application;

QString applicationDidBecomeActiveNotification();
QString applicationDidResignActiveNotification();

class QtApplication : public QApplication {
public:
    using ExceptionHandler = std::function<void(std::exception_ptr error)>;
    // Answers whether the session may end.
    using SessionEndHandler = std::function<bool(bool interactionAllowed)>;

    // Closing the last window does not end the program: the application
    // lives until it is told to quit.
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    // The process's QtApplication, or none when the QApplication of the
    // process is not one (or there is none).
    static QtApplication* instance();

    // The model application: the one set, else Application::shared().
    Application* application() const;
    // Not owned; none returns to Application::shared().
    void setApplication(Application* application);

    // Installs the handler of exceptions that escape an event; an empty
    // handler restores the default one. The handler runs after the event's
    // dispatch has been unwound, so it may run a modal alert. An exception
    // that escapes the handler itself is logged and dropped.
    void setExceptionHandler(ExceptionHandler handler);
    // The default handler: logs the exception's type and text ("moldra.app").
    static void logException(std::exception_ptr error);
    // The number of exceptions caught so far.
    int caughtExceptions() const { return caught_; }

    // The handler of the end of the session; an empty one lets it end.
    void setSessionEndHandler(SessionEndHandler handler);
    // What the session manager's request to commit data runs: the handler
    // with whether questions are allowed. Answers whether the session may
    // end.
    bool commitSession(bool interactionAllowed);

    // Whether the application is active, as the last state change said.
    bool isActive() const { return active_; }

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void setActive(bool active);
    void handle(std::exception_ptr error);

    Application* application_ = nullptr;
    ExceptionHandler handler_;
    SessionEndHandler sessionEndHandler_;
    int caught_ = 0;
    bool active_;
};

} // namespace moldra
