// A document window with rulers for the ruler and scroll view tests: a
// canvas stand-in (a widget with the canvas's roles) inside a tiled scroll
// view, in a real window whose delegate is a document stand-in.
#pragma once

#include "framework/app_roles.h"
#include "framework/ruler_view.h"
#include "framework/tiled_scroll_view.h"
#include "platform/responder.h"
#include "platform/window.h"
#include "platform/window_delegate.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moldra::test {

// The page canvas as the rulers see it.
class FakeCanvas : public QWidget, public Responder, public CanvasRole, public RulerClientRole {
public:
    explicit FakeCanvas(QSize size) { resize(size); }

    Window* window() const override { return WindowWidget::windowOf(this); }

    float zoom() const override { return zoomFactor; }
    bool okToDeletePatternNamed(const QString&) override { return true; }
    int units() const override { return unitCode; }
    void setUnits(int units) override { unitCode = units & 3; }
    Rect bounds() const override
    {
        return Rect(origin.x, origin.y, float(QWidget::width()) / zoomFactor, float(QWidget::height()) / zoomFactor);
    }
    void guideInsertedAtIsVertical(float position, bool isVertical) override
    {
        guides.emplace_back(position, isVertical);
    }

    float zoomFactor = 1;
    int unitCode = 0;
    Point origin;
    std::vector<std::pair<float, bool>> guides;
};

// The document: the window's delegate, whose view is the canvas.
class FakeDocument : public Object, public DocumentRole, public WindowDelegate {
public:
    Object* view() const override { return canvas; }
    bool isSameAs(const QString&) const override { return false; }
    QString directory() const override { return {}; }

    bool respondsToAction(std::string_view action) const override
    {
        return action == "updateInspector" || action == "save:" || action == "orderClientDocumentFront:";
    }
    bool performAction(std::string_view action, Object*) override
    {
        performed.emplace_back(action);
        if (action == "save:" && saveClearsEdits && window)
            window->setDocumentEdited(false);
        return true;
    }
    Size windowWillResizeToSize(Window&, Size frameSize) override
    {
        ++resizeQuestions;
        return fitTo ? *fitTo : frameSize;
    }

    FakeCanvas* canvas = nullptr;
    Window* window = nullptr;
    std::vector<std::string> performed;
    bool saveClearsEdits = true;
    int resizeQuestions = 0;
    std::optional<Size> fitTo;
};

// A window 500 by 400 whose content is a tiled scroll view set up as a
// document window's (rulers 19 thick, the vertical one counting from the
// top), showing a canvas of `canvasSize` pixels.
struct RulerWindow {
    explicit RulerWindow(QSize canvasSize = QSize(600, 800), float zoom = 1)
        : window(Rect(100, 100, 500, 400), TitledWindowMask | ClosableWindowMask | ResizableWindowMask)
    {
        ownCanvas = std::make_unique<FakeCanvas>(canvasSize);
        canvas = ownCanvas.get();
        canvas->zoomFactor = zoom;
        document.canvas = canvas;
        document.window = &window;
        scrollView = new TiledScrollView(Rect(0, 0, 500, 400));
        scrollView->setRulerClass(&RulerView::make);
        scrollView->setRulerOrigin(2);
        scrollView->setRulerWidths(RulerView::width(), RulerView::width());
        scrollView->setDocumentView(canvas);
        window.setContentView(scrollView);
        window.setDelegate(&document);
        window.orderFront();
        QApplication::processEvents();
    }
    ~RulerWindow() { window.setDelegate(nullptr); }

    RulerView* hRuler() const { return scrollView->horizontalRuler(); }
    RulerView* vRuler() const { return scrollView->verticalRuler(); }

    // The document owns its canvas; the scroll view only shows it.
    std::unique_ptr<FakeCanvas> ownCanvas;
    Window window;
    FakeDocument document;
    FakeCanvas* canvas = nullptr;
    TiledScrollView* scrollView = nullptr;
};

// Posts a mouse event to `target` at `at` (target coordinates).
inline void postMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    static quint64 time = 500'000'000;
    time += 1000; // never a second click
    auto* e = new QMouseEvent(type, at, target->mapToGlobal(at), button, buttons, modifiers);
    e->setTimestamp(time);
    QCoreApplication::postEvent(target, e);
}

} // namespace moldra::test
