// The one place where a graphic's picture cache fills the job that makes its
// picture (OwnPictureRole::preparePicture, own_picture_role.h).
#pragma once

#include "canvas/own_picture_role.h"

namespace moldra {

// The job that makes a picture of `graphic` from `postScript`, with every
// rule the graphic gives the painter for its picture (pictureMayBePaintedAt
// the zoom, its text, thin curves and wide dashes): each picture cache
// (MetaGraphic, MPoly's mended part, Group, Image) fills its job here,
// whole, so that none reads a picture by rules not its own; each keeps its
// own offset, zoom and pending state.
OwnPictureJob pictureJobOf(const OwnPictureRole& graphic, QByteArray postScript, bool usesAlpha, QSize pixels,
    float zoom, const Rect& pageRect, int timeoutMs = 0);

} // namespace moldra
