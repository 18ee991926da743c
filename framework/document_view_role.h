// What the framework's document asks of the page canvas it shows.
//
// The canvas (canvas/graphic_view.h) takes the role besides its Object base,
// and the document finds it with dynamic_cast on its view: a view without it
// is no page canvas, holds no graphics and is asked nothing. So the document
// never sees the canvas's class.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>

#include <functional>

class QWidget;

namespace moldra {

class Graphic;
class Object;

class DocumentViewRole {
public:
    virtual ~DocumentViewRole() = default;

    // ----- Set-up and size

    // Makes a usable page of an empty canvas; the frame in device pixels.
    // Answers the canvas.
    virtual Object* initWithFrame(const Rect& frame) = 0;
    virtual void setFrameSize(Size size) = 0;
    // The first drawing of a new page: the whole page rendered and shown;
    // nothing for a canvas that leaves it to its first paint.
    virtual void displayAnyway() { }

    // ----- Drawing

    // Redraws the whole page through the cache.
    virtual void cleanUpDirt(Object* sender) = 0;
    // Every graphic drops its picture of itself; nothing is redrawn.
    virtual void tellAllGraphicsToRedisplay() { }
    // Draws the selection's area again.
    virtual void recacheSelection() = 0;
    virtual bool hasGuides() const = 0;

    // ----- Graphics and selection

    virtual bool isEmpty() const = 0;
    virtual bool hasEmptySelection() const = 0;
    // Rebuilds the selection from the graphics' selected flags.
    virtual void getSelection() = 0;
    virtual void selectAll(Object* sender) = 0;
    virtual void deselectAll(Object* sender) = 0;
    // Sends the message to every selected graphic; with draw, what they
    // covered before and after is redrawn.
    virtual void graphicsPerformAndDraw(const std::function<void(Graphic&)>& message, bool draw) = 0;
    // The inspectors show the selection.
    virtual void updateInspector() = 0;

    // ----- Text editing

    // The view the in-place text editor is placed in; none before the
    // canvas made it.
    virtual QWidget* textEditingView() const = 0;

    // ----- Export

    // EPS and TIFF of all the canvas's graphics.
    virtual QByteArray dataForPS() = 0;
    virtual QByteArray dataForTIFF() = 0;
};

} // namespace moldra
