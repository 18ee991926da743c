// Drives a modal loop from inside: the code under test blocks in its loop
// (an alert, a file panel, a modal window), and the action runs from a timer
// as soon as the modal widget is up, pressing its buttons with real events.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace moldra::test {

// Runs `action` with the application's active modal widget once there is
// one that `wanted` takes (polling every 10 ms, for at most `timeoutMs`).
// Call it before the code that starts the modal loop. With a context, the
// wait ends when the context goes (a fixture whose action expected a panel
// that never came).
inline void whenModalOf(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
    int timeoutMs = 5000, QObject* context = nullptr)
{
    auto* timer = new QTimer(context);
    auto started = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer,
        [timer, started, wanted = std::move(wanted), action = std::move(action), timeoutMs] {
            *started += 10;
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && wanted(modal)) {
                timer->stop();
                timer->deleteLater();
                action(modal);
            } else if (*started > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
        });
    timer->start();
}

// The same for whichever modal widget comes first.
inline void whenModal(std::function<void(QWidget*)> action, int timeoutMs = 5000, QObject* context = nullptr)
{
    whenModalOf([](QWidget*) { return true; }, std::move(action), timeoutMs, context);
}

} // namespace moldra::test
