// GraphicViewKestrin: the class and its actions, and the framework layer's
// operations besides drawing and zoom. Those not written yet do nothing and
// answer the neutral value.

#include "canvas/graphic_view_kestrin.h"

#include "graphics/graphic.h"

#include "platform/event.h"
#include "platform/window.h"

#include <cstdio>

namespace moldra {

MOLDRA_DEFINE_CLASS(GraphicViewKestrin, GraphicView, 0,
    info.addAction("zoomIn:", actionOf(&GraphicViewKestrin::zoomIn));
    info.addAction("zoomOut:", actionOf(&GraphicViewKestrin::zoomOut));
    info.addAction("zoomFromTag:", actionOf(&GraphicViewKestrin::zoomFromTag));
    info.addAction("tellAllGraphicsToRedisplay", [](Object& self, Object*) {
        static_cast<GraphicViewKestrin&>(self).tellAllGraphicsToRedisplay();
    });
    info.addAction("selectNext:", actionOf(&GraphicViewKestrin::selectNext));
    info.addAction("selectPrev:", actionOf(&GraphicViewKestrin::selectPrev));
    info.addAction("nudgeInspector:", actionOf(&GraphicViewKestrin::nudgeInspector));)

void GraphicViewKestrin::clean()
{
    if (Window* w = window())
        w->setDocumentEdited(false);
}

std::shared_ptr<GraphicViewKestrin> GraphicViewKestrin::newFromGraphicView(GraphicView*)
{
    std::fputs("Not implemented\n", stdout);
    std::fflush(stdout);
    return nullptr;
}

bool GraphicViewKestrin::zoomToRect(Rect*) { return false; }
Graphic* GraphicViewKestrin::nextGraphicFromNext(int, bool) const { return nullptr; }
void GraphicViewKestrin::selectGraphicAtNext(int, bool) { }
void GraphicViewKestrin::selectNext(Object*) { }
void GraphicViewKestrin::selectPrev(Object*) { }
int GraphicViewKestrin::readIntAttribute(std::string_view) const { return -1; }
float GraphicViewKestrin::readFloatAttribute(std::string_view) const { return -1.0f / 3; }
int GraphicViewKestrin::textAlignment() const { return readIntAttribute("textAlignment"); }
int GraphicViewKestrin::textBorder() const { return readIntAttribute("textBorder"); }
Color GraphicViewKestrin::textColor() const { return Color::black(); }
Color GraphicViewKestrin::textBgColor() const { return Color::white(); }
void GraphicViewKestrin::setTextAlignment(int) { }
void GraphicViewKestrin::setTextBorder(int) { }
void GraphicViewKestrin::setTextColor(const Color&) { }
void GraphicViewKestrin::glistTryToPerform(std::string_view) { }
void GraphicViewKestrin::glistTryToPerformWith(std::string_view, const AttributeValue&) { }
bool GraphicViewKestrin::eitherRulerIsVisible() const { return false; }
void GraphicViewKestrin::mouseMoved(const Event&) { }
void GraphicViewKestrin::moveWindowToFit(Window*) { }
void GraphicViewKestrin::readNewImageList(const GraphicList&) { }
void GraphicViewKestrin::nudgeInspector(Object*) { }
void GraphicViewKestrin::checkIfNeedToLoadTYG() { updateInspector(); }

int GraphicViewKestrin::highestIdentifier() const
{
    int highest = 0;
    for (const GraphicPtr& graphic : glist_)
        highest = std::max(highest, graphic->identifier());
    return highest;
}

void GraphicViewKestrin::setPageHtmlRecord(std::shared_ptr<PageHtmlRecord> record)
{
    pageHtmlRecord_ = std::move(record);
}

} // namespace moldra
