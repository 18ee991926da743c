// Group: the picture the group keeps of itself on screen.
//
// The picture is the group drawn once at the zoom on a transparent ground;
// the page renderer lays it in its place in the page's order
// (graphics/own_picture_role.h), as it lays an effect graphic's. Its page
// rectangle is the area the components' drawing covers, rounded out to
// whole device pixels and one more on every side.
//
// The kept picture is answered again while the zoom is the same, the group
// stands at the same offset from the pixel grid (a move by whole device
// pixels keeps it), and the PostScript that would make it is the one that
// made it. That text is the components' drawing in the picture's own
// coordinates, so it changes with anything that changes what shows (a
// member's colour put back by an undo record that reaches the member, a new
// scale, turn or mirror) and with nothing else: a group whose members did
// not change is not rendered again. The operations that the group knows
// change its drawing drop the picture as well.
//
// No picture (the group draws as PostScript among the others): while a
// resize loop runs, for a locked group drawing its minimum, while it is
// saved as TIFF, for a group with text or patterns or with caching off,
// below one device pixel, and when the picture would exceed the size
// limits of own_picture_role.h. A group of a few plain graphics is drawn
// as PostScript by the page where PostScript graphics in front of it touch
// it (cheapAsPostScript): there its picture would cost the page a
// transparent run for them.

#include "graphics/group.h"

#include "graphics/drawing_support.h"
#include "graphics/own_picture_role.h"

#include "platform/ps_context.h"

#include <algorithm>
#include <cmath>

namespace moldra {

using namespace drawing_detail;

QImage Group::pictureAtZoom(float zoom, Rect* pageRect)
{
    return pictureInOneStep(*this, zoom, pageRect);
}

bool Group::drawsPictureAtZoom(float zoom) const
{
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    if (DrawStatus == 1 || (gFlags_.locked && g2Flags_.lockDrawsMinimum))
        return false;
    if (!isCacheable() || usePattern() || g3Flags_.isSavingTiff || !(zoom > 0) || !std::isfinite(zoom))
        return false;
    if (!(zoom * bounds_.size.width >= 1) || !(zoom * bounds_.size.height >= 1))
        return false;
    const Rect extent = drawingExtent();
    return isFiniteRect(extent) && !picturePixelsAtZoom(pictureRectAtZoom(extent, zoom), zoom).isEmpty();
}

namespace {

// Counts the plain graphics into `shapes`; false past the limit or at a
// graphic with a picture of its own.
bool fewPlainShapes(const GraphicList& members, int& shapes)
{
    for (const auto& member : members) {
        if (const auto* group = dynamic_cast<const Group*>(member.get())) {
            if (!fewPlainShapes(group->subGraphics(), shapes))
                return false;
        } else if (dynamic_cast<const OwnPictureRole*>(member.get()) || ++shapes > Group::kFewShapes) {
            return false;
        }
    }
    return true;
}

} // namespace

bool Group::cheapAsPostScript() const
{
    int shapes = 0;
    return fewPlainShapes(subGraphics(), shapes);
}

QImage Group::preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job)
{
    syncScale();
    if (!drawsPictureAtZoom(zoom))
        return {};
    const Rect where = pictureRectAtZoom(drawingExtent(), zoom);
    const QSize pixels = picturePixelsAtZoom(where, zoom);
    // Where the frame stands in the picture; within a thousandth of a
    // device pixel of where it stood, the picture made there still fits.
    Point offset(bounds_.origin.x - where.origin.x, bounds_.origin.y - where.origin.y);
    const bool kept = !cache_.isNull() && pictureZoom_ == zoom && cache_.size() == pixels;
    if (kept && std::fabs(offset.x - pictureOffset_.x) * zoom < 1e-3f
        && std::fabs(offset.y - pictureOffset_.y) * zoom < 1e-3f)
        offset = pictureOffset_;

    PSScreenContext context;
    {
        PSContextScope scope(context);
        drawingPicture_ = true;
        pictureOrigin_ = Point(bounds_.origin.x - offset.x, bounds_.origin.y - offset.y);
        setGraphicsState();
        draw();
        writeProgram("grestore");
        drawingPicture_ = false;
    }
    QByteArray text = context.takeJob();
    if (kept && offset == pictureOffset_ && text == pictureText_) {
        pictureRect_ = where;
        *pageRect = where;
        return cache_;
    }
    *job = OwnPictureJob { text, context.usesAlpha(), pixels, zoom, where };
    pendingOffset_ = offset;
    pendingText_ = std::move(text);
    return {};
}

QImage Group::takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect)
{
    // A failed job: the group draws as PostScript this time and tries again
    // at the next render.
    if (made.isNull())
        return {};
    cache_ = std::move(made);
    pictureZoom_ = job.zoom;
    pictureRect_ = job.pageRect;
    pictureOffset_ = pendingOffset_;
    pictureText_ = std::move(pendingText_);
    pendingText_.clear();
    ++picturesMade_;
    *pageRect = job.pageRect;
    return cache_;
}

} // namespace moldra
