// Graphic: drawing into the current PostScript context, the graphics state
// every graphic shares, the note comment, and the hooks of graphics that keep
// a picture of their own.

#include "graphics/graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/logging.h"
#include "platform/ps_context.h"

#include <QImage>
#include <QPainter>

namespace moldra {

namespace {

void setCurrentColor(const Color& color)
{
    if (PSContext* context = PSContext::current())
        context->setColor(color);
}

} // namespace

bool Graphic::draw(const Rect& rect)
{
    const Rect extended = extendedBounds();
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    if (!isEmptyRect(rect) && isEmptyRect(intersectionRect(rect, extended)))
        return false;
    setGraphicsState();
    draw();
    if (!g2Flags_.rotationSet)
        drawing_detail::writeProgram("grestore");
    if (gFlags_.selected && drawing_detail::drawingToScreen())
        drawHandles();
    // A rotated graphic's handles are drawn in the turned coordinate system
    // its own drawing left in force, so its state is restored only now.
    if (g2Flags_.rotationSet)
        drawing_detail::writeProgram("grestore");
    return true;
}

void Graphic::setGraphicsState()
{
    outputNote();
    // The state is saved first and the colour (with its constant alpha) set
    // inside it, so that the restore after drawing takes the colour away
    // again: one graphic's colour and transparency never reach the next.
    PSSetNewParameters(int(gFlags_.linecap), int(gFlags_.linejoin), linewidth_, 1.0f, 10.0f);
    if (isFilled())
        setFillColor();
    else
        setLineColor();
}

Graphic* Graphic::setLineColor()
{
    setCurrentColor(lineColor());
    return this;
}

Graphic* Graphic::setFillColor()
{
    setCurrentColor(fillColor());
    return this;
}

bool Graphic::draw()
{
    if (bounds_.size.width >= 1 && bounds_.size.height >= 1) {
        KNtranslate(bounds_.origin.x, bounds_.origin.y);
        KNscale(bounds_.size.width, bounds_.size.height);
        unitDraw();
    }
    return true;
}

void Graphic::unitDraw() { }

void Graphic::drawPath()
{
    qCWarning(lcGraphics, "Each graphic must draw itself in -drawPath Graphic doesn't");
}

void Graphic::drawPathAndStroke()
{
    qCWarning(lcGraphics, "Each graphic must draw itself in -drawPathAndStroke Graphic doesn't");
}

void Graphic::doTransforms(float)
{
    KNtranslate(bounds_.origin.x, bounds_.origin.y);
    KNscale(xscale_, yscale_);
}

void Graphic::inverseTransforms(float)
{
    KNscale(1 / xscale_, 1 / yscale_);
    KNtranslate(-bounds_.origin.x, -bounds_.origin.y);
}

void Graphic::clipDraw()
{
    doTransforms(0);
    KNnewpath();
    drawPath();
    drawing_detail::writeProgram("clip");
    inverseTransforms(0);
}

void Graphic::strokeDraw()
{
    doTransforms(0);
    drawPathAndStroke();
}

bool Graphic::drawLocked()
{
    setCurrentColor(Color::darkGray());
    KNsetlinewidth(0);
    PSFramedRectangle(bounds_.origin.x, bounds_.origin.y, bounds_.size.width, bounds_.size.height);
    return true;
}

void Graphic::outputNote()
{
    PSContext* context = PSContext::current();
    if (note_.isEmpty() || !context || context->isDrawingToScreen())
        return;
    // Each line of the note a comment line of its own: a line break inside
    // one comment would make the rest of the note live PostScript.
    context->writeComment(note_);
}

bool Graphic::isOpaque() const
{
    return isFilled();
}

Rect Graphic::opaqueInterior() const
{
    return Rect();
}

void Graphic::freeCache() { }

Object* Graphic::freeCache(void*)
{
    freeCache();
    return nullptr;
}

bool Graphic::isCacheable() const
{
    return true;
}

void Graphic::setCacheable(bool) { }

void Graphic::getReadyToDisplay() { }

void Graphic::zoomGraphicToFrom(const float* newZoom, const float*)
{
    freeCache();
    if (newZoom && isCacheable() && KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove")) < *newZoom)
        setCacheable(false);
}

void Graphic::setIsSavingTiff(bool saving)
{
    g3Flags_.isSavingTiff = saving ? 1 : 0;
}

void Graphic::prepareCacheAlpha(QImage* image, bool alpha)
{
    if (!image || image->isNull())
        return;
    const AppKestrin* app = AppKestrin::shared();
    const int depth = app ? app->bitDepth() : KNGetDefaultIntValue(QStringLiteral("TIFFBitDepth"));
    if (depth == 0)
        return;
    // Painting replaces what the pixel held, colour and alpha alike, as
    // PostScript painting does. The image's origin is its lower-left corner:
    // page y grows upwards, image rows downwards.
    QColor colour = Color::deviceCMYK(0.32f, 0.76f, 0.29f, 0.04f).toQColor();
    colour.setAlphaF(alpha ? 0.05f : 1.0f);
    QPainter painter(image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, image->height() - 1, 1, 1), colour);
}

void Graphic::prepareCache(QImage* image)
{
    prepareCacheAlpha(image, true);
}

void Graphic::possiblyDrawLink()
{
    // Whether link outlines show is a setting of the link manager, which
    // also draws them. There is no link manager yet, so there is nothing to
    // ask and nothing to draw.
}

} // namespace moldra
