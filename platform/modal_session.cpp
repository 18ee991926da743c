/*
 * Keeps a stack of modal sessions, innermost last, behind the free functions that start, step,
 * stop and end them. Stopping only records a code and leaves the event loop; the session stays on
 * the stack until endModalSession pops and frees it. runModalForWindow wraps these steps around a
 * nested loop, while the caller of a stepped session must end it itself.
 */
#include "platform/logging.h"
#include "platform/modal_session.h"

#include "platform/window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace moldra {

class ModalSession : public QObject {
public:
    explicit ModalSession(Window& window)
        : window_(&window)
        , widget_(window.widget())
    {
        if (widget_) {
            previousModality_ = widget_->windowModality();
            window.setQtModality(Qt::ApplicationModal);
            // A destroyed window must not be touched again, so the pointer is cleared before the
            // run is aborted; modalWindow then answers null for this session.
            connect(widget_, &QObject::destroyed, this, [this] {
                window_ = nullptr;
                finish(RunAbortedResponse);
            });
        }
        window.makeKeyAndOrderFront();
        if (widget_)
            widget_->installEventFilter(this);
    }

    ~ModalSession() override
    {
        // The QPointer is null once the widget is gone, and then there is neither a filter to
        // remove nor a modality to restore.
        if (widget_) {
            widget_->removeEventFilter(this);
            if (window_)
                window_->setQtModality(previousModality_);
        }
    }

    void finish(int code)
    {
        // The first code stands: a window hidden after stopModal still answers RunStoppedResponse,
        // although the hide reports an abort.
        if (stopped_)
            return;
        stopped_ = true;
        code_ = code;
        if (loop_)
            loop_->exit(0);
    }

    Window* window() const { return window_; }
    bool stopped() const { return stopped_; }
    int code() const { return code_; }
    void setLoop(QEventLoop* loop) { loop_ = loop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous hide comes from the window system, as when the user minimizes the window,
        // and does not end the run.
        if (watched == widget_ && event->type() == QEvent::Hide && !event->spontaneous())
            finish(RunAbortedResponse);
        return false;
    }

private:
    Window* window_;
    QPointer<QWidget> widget_;
    Qt::WindowModality previousModality_ = Qt::NonModal;
    QEventLoop* loop_ = nullptr;
    bool stopped_ = false;
    int code_ = RunContinuesResponse;
};

namespace {

std::vector<ModalSession*>& sessions()
{
    static std::vector<ModalSession*> stack;
    return stack;
}

bool isRunning(const ModalSession* session)
{
    // Only addresses are compared, so a pointer to a session already freed can be asked about
    // without reading it.
    const auto& stack = sessions();
    return std::find(stack.begin(), stack.end(), session) != stack.end();
}

} // namespace

ModalSession* beginModalSessionForWindow(Window& window)
{
    auto* session = new ModalSession(window);
    sessions().push_back(session);
    return session;
}

int runModalSession(ModalSession* session)
{
    if (!isRunning(session))
        return RunAbortedResponse;
    // A stopped session handles no more events here and gives the same code on each call until it
    // is ended.
    if (!session->stopped())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The events may have ended the session.
    if (!isRunning(session))
        return RunAbortedResponse;
    return session->stopped() ? session->code() : RunContinuesResponse;
}

void endModalSession(ModalSession* session)
{
    if (!isRunning(session))
        return;
    auto& stack = sessions();
    // Sessions begun later lie above this one and go first, so each window gets its earlier
    // modality back in reverse order. Finishing before the delete makes a nested loop still
    // running for that session exit.
    while (!stack.empty()) {
        ModalSession* top = stack.back();
        stack.pop_back();
        top->finish(RunAbortedResponse);
        delete top;
        if (top == session)
            break;
    }
}

int runModalForWindow(Window& window)
{
    ModalSession* session = beginModalSessionForWindow(window);
    QEventLoop loop;
    session->setLoop(&loop);
    // A session stopped before it had a loop could not exit one, and exec would then wait for a
    // stop that has already happened.
    if (!session->stopped())
        loop.exec(QEventLoop::DialogExec);
    // An inner endModalSession of this very session may have ended it.
    if (!isRunning(session))
        return RunAbortedResponse;
    session->setLoop(nullptr);
    const int code = session->code();
    endModalSession(session);
    return code;
}

void stopModalWithCode(int code)
{
    auto& stack = sessions();
    if (stack.empty()) {
        qCWarning(lcApp, "stopModal: no modal run or session is running");
        return;
    }
    // The session stays on the stack, so until it is ended a second stop reaches this same session
    // and not the one outside it.
    stack.back()->finish(code);
}

void stopModal()
{
    stopModalWithCode(RunStoppedResponse);
}

void abortModal()
{
    stopModalWithCode(RunAbortedResponse);
}

Window* modalWindow()
{
    const auto& stack = sessions();
    return stack.empty() ? nullptr : stack.back()->window();
}

} // namespace moldra
