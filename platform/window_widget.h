// The on-screen side of a Window: the top-level widget that shows it and
// tells it what happened on screen (activation, moves, resizes, closing).
// Other code reaches it through Window::widget(); only tests and the window
// itself need this class.
#pragma once

#include <QRect>
#include <QWidget>

namespace moldra {

class Window;

class WindowWidget : public QWidget {
public:
    WindowWidget(Window* window, Qt::WindowFlags flags);
    ~WindowWidget() override;

    // The window this widget shows; none once the window is gone.
    Window* modelWindow() const { return window_; }

    // Our window of a Qt top-level widget, or none.
    static Window* windowOf(const QWidget* widget);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class Window;

    // Tells the window of a change of place or size since the last report.
    // A spontaneous change of size (the user's) is first offered to the
    // window's delegate, which may change it.
    void reportGeometry(bool spontaneous);

    Window* window_;
    QRect reported_;
    // While the window changes its own flags Qt hides and shows the widget;
    // that is no leaving of the screen.
    bool changingFlags_ = false;
};

} // namespace moldra
