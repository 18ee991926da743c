// The canvas archive and its PostScript page output. Placeholders until the
// archive is written: a canvas archives nothing of its own yet, defines only
// the procedure set and uses no patterns.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"

#include "graphics/ps_init.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

namespace moldra {

void GraphicView::encodeWithCoder(Archiver& coder) const { Responder::encodeWithCoder(coder); }
void GraphicView::initWithCoder(Unarchiver& coder) { Responder::initWithCoder(coder); }
void GraphicView::writeGViewFlags(Archiver&) const { }
void GraphicView::readGViewFlags(Unarchiver&) { }
void GraphicView::writeThemOtherFlags(Archiver&) const { }
void GraphicView::readThemOtherFlags(Unarchiver&) { }
void GraphicView::getPatternListOfInto(const GraphicList&, std::vector<std::shared_ptr<Pattern>>&) { }
void GraphicView::outputPatternProcs(const GraphicList&) { }
void GraphicView::checkAndLoadPatterns(const std::vector<std::shared_ptr<Pattern>>&) { }
void GraphicView::blastOutDefs() { PSInit(); }
void GraphicView::endPrologue() { blastOutDefs(); }
void GraphicView::beginTrailer() { doShowPage(); }
void GraphicView::doShowPage() { }
void GraphicView::emitPatternIn(Graphic*) { }
void GraphicView::emitPatternsInList(const GraphicList&) { }
void GraphicView::writePatternsOfTo(const GraphicList&, Archiver&) const { }
void GraphicView::readPatternsOfFrom(const GraphicList&, Unarchiver&) { }
bool GraphicView::okToDeletePatternNamed(const QString&) { return true; }

void GraphicView::setPageTitle(const QString& title)
{
    pageTitle_ = title.isEmpty() ? QString() : title;
}

void GraphicViewKestrin::encodeWithCoder(Archiver& coder) const { GraphicView::encodeWithCoder(coder); }
void GraphicViewKestrin::initWithCoder(Unarchiver& coder) { GraphicView::initWithCoder(coder); }
void GraphicViewKestrin::writeKestrinInfo(Archiver&) const { }
void GraphicViewKestrin::readKestrinInfo(Unarchiver&) { }
void GraphicViewKestrin::writeGVKNFlags(Archiver&) const { }
void GraphicViewKestrin::readGVKNFlags(Unarchiver&) { }

} // namespace moldra
