/*
 * Passes picture jobs to the one registered maker and works out the page rectangle and pixel size
 * a picture needs. Without a maker, rendering answers null images, so callers need no separate
 * check.
 */
#include "graphics/own_picture_role.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace moldra {

namespace {

// Created at first use, so registering does not depend on the order in which static objects are
// initialised.
std::unique_ptr<OwnPictureMakerRole>& maker()
{
    static std::unique_ptr<OwnPictureMakerRole> registered;
    return registered;
}

std::atomic<double> picturesThinnestLine { 1 };

} // namespace

void setOwnPictureMaker(std::unique_ptr<OwnPictureMakerRole> made)
{
    maker() = std::move(made);
}

QImage OwnPictureRole::preparePicture(float zoom, Rect* pageRect, OwnPictureJob*)
{
    return pictureAtZoom(zoom, pageRect);
}

QImage OwnPictureRole::takePicture(const OwnPictureJob&, QImage made, Rect*)
{
    return made;
}

bool OwnPictureRole::drawsPictureAtZoom(float) const
{
    return true;
}

// A class may build its pictureAtZoom on this only if it overrides preparePicture: the default one
// calls pictureAtZoom and would recurse without end.
QImage pictureInOneStep(OwnPictureRole& graphic, float zoom, Rect* pageRect)
{
    OwnPictureJob job;
    const QImage kept = graphic.preparePicture(zoom, pageRect, &job);
    if (!kept.isNull() || job.pixels.isEmpty())
        return kept;
    return graphic.takePicture(job, renderOwnPictures({ job }).front(), pageRect);
}

Rect pictureRectAtZoom(const Rect& extent, float zoom)
{
    const double z = zoom;
    const double margin = std::max(1.0, std::ceil(picturesThinnestLine / 2));
    const double left = std::floor(z * extent.origin.x) - margin;
    const double bottom = std::floor(z * extent.origin.y) - margin;
    const double right = std::ceil(z * (double(extent.origin.x) + extent.size.width)) + margin;
    const double top = std::ceil(z * (double(extent.origin.y) + extent.size.height)) + margin;
    return Rect(float(left / z), float(bottom / z), float((right - left) / z), float((top - bottom) / z));
}

void setPicturesThinnestLine(double pixels)
{
    picturesThinnestLine = pixels;
}

QSize picturePixelsAtZoom(const Rect& pageRect, float zoom)
{
    const double width = std::round(double(pageRect.size.width) * zoom);
    const double height = std::round(double(pageRect.size.height) * zoom);
    // The negated test also turns away sizes that are not numbers. A picture of 5000 by 4000
    // passes the side limit but not the pixel limit.
    if (!(width >= 1 && height >= 1) || width > kOwnPictureSideLimit || height > kOwnPictureSideLimit
        || width * height > double(kOwnPicturePixelLimit))
        return {};
    return { int(width), int(height) };
}

QImage renderOwnPicture(const QByteArray& postScript, bool usesAlpha, QSize pixels, float zoom, int timeoutMs)
{
    if (pixels.isEmpty() || !(zoom > 0))
        return {};
    return renderOwnPictures({ OwnPictureJob { postScript, usesAlpha, pixels, zoom, Rect(), timeoutMs } }).front();
}

std::vector<QImage> renderOwnPictures(const std::vector<OwnPictureJob>& jobs, std::vector<char>* graphicFailed)
{
    if (maker())
        return maker()->render(jobs, graphicFailed);
    // With no maker, no job counts as failed by its own PostScript.
    if (graphicFailed)
        graphicFailed->assign(jobs.size(), 0);
    return std::vector<QImage>(jobs.size());
}

int ownPictureServers()
{
    return maker() ? maker()->servers() : 1;
}

long long ownPicturesRendered()
{
    return maker() ? maker()->made() : 0;
}

} // namespace moldra
