// TextGraphic: what it asks of the page canvas, when a text is made by a
// click or from a string.
#include "graphics/text_graphic.h"

#include "graphics/page_canvas_role.h"

#include "platform/event.h"
#include "platform/event_pump.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace moldra {

// Returns true only when the release point lies inside the canvas. The bounds become an empty
// rectangle at that point, and prepareFieldEditor takes that zero size as the sign of a text just
// placed by a click, so it must stay 0 by 0 here.
bool TextGraphic::createIn(const Event& event, GraphicView* view)
{
    Event up = event;
    if (!event.is(EventType::LeftMouseUp)) {
        EventPump& pump = EventPump::shared();
        // A null event ends the wait too, since the pump has nothing more to give.
        do
            up = pump.nextEventMatchingMask(LeftMouseUpMask);
        while (up && !up.is(EventType::LeftMouseUp));
        if (!up)
            up = event; // the application is quitting: the press's point
    }
    const PageCanvasRole* canvas = pageCanvas(view);
    const Point p = canvas ? canvas->pagePointOfEvent(up) : up.location;
    bounds_ = Rect(p.x, p.y, 0, 0);
    recalcOuterBounds();
    deselect();
    return canvas && pointInRect(p, canvas->bounds());
}

TextGraphic* TextGraphic::initRawRTFInAndKeepIt(const QString& string, GraphicView* view, bool)
{
    init();
    const PageCanvasRole* canvas = pageCanvas(view);
    const Rect viewBounds = canvas ? canvas->bounds() : Rect();
    // The origin is at the bottom, so y counts down from the page height: a 612 by 792 page gives
    // y 628, width 540, top edge at 756.
    bounds_ = Rect(36, viewBounds.size.height - 36 - 128, viewBounds.size.width - 72, 128);
    recalcOuterBounds();
    setTextFont(string, nullptr);
    return this;
}

TextGraphic* TextGraphic::initRTFDataIn(const QByteArray& data, GraphicView* view)
{
    init();
    const PageCanvasRole* canvas = pageCanvas(view);
    const Rect viewBounds = canvas ? canvas->bounds() : Rect();
    // With no canvas the width would be 0 - 72, so it is held at 1 or more for the layout.
    const float width = std::max(1.0f, viewBounds.size.width - 72);
    takeData(data);
    QTextDocument& document = *drawText2();
    if (document.isEmpty())
        return nullptr;
    layOutAtWidth(document, width);
    const float height = std::max(128.0f, float(std::ceil(document.size().height())));
    const float top = viewBounds.size.height - 36;
    // The top edge stays fixed and extra height goes downwards: on a 792 high page, a laid-out
    // height of 200.3 rounds up to 201 and puts the origin at 756 - 201 = 555.
    bounds_ = Rect(36, top - height, width, height);
    recalcOuterBounds();
    return this;
}

} // namespace moldra
