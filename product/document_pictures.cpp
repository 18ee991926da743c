#include "product/document_pictures.h"

#include "canvas/graphic_view.h"
#include "graphics/background_image.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"
#include "platform/image_rep.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <unordered_map>

namespace moldra {

namespace {

// Each bitmap with the largest size any of its images shows it at.
using ShownBitmaps = std::unordered_map<const BitmapImageRep*, QSize>;

void collectBitmap(const Image& image, float zoom, ShownBitmaps& bitmaps)
{
    if (const RotImage* picture = image.image())
        if (const BitmapImageRep* bitmap = picture->bitmap())
            bitmaps[bitmap] = bitmaps[bitmap].expandedTo(image.pixelsShownAt(zoom));
}

void collectBitmaps(const GraphicList& graphics, float zoom, ShownBitmaps& bitmaps)
{
    for (const GraphicPtr& graphic : graphics) {
        if (const auto* group = dynamic_cast<const Group*>(graphic.get()))
            collectBitmaps(group->subGraphics(), zoom, bitmaps);
        else if (const auto* image = dynamic_cast<const Image*>(graphic.get()))
            collectBitmap(*image, zoom, bitmaps);
    }
}

} // namespace

PicturesNotDecoded decodePicturesOfPages(const std::vector<ObjectPtr>& pages)
{
    ShownBitmaps found;
    for (const ObjectPtr& page : pages)
        if (const auto* view = dynamic_cast<const GraphicView*>(page.get())) {
            collectBitmaps(view->glist(), view->zoom(), found);
            // The page's background picture, when it shows.
            if (view->backgroundImageVisible())
                if (const BackgroundImage* background = view->backgroundImage())
                    collectBitmap(*background, view->zoom(), found);
        }
    std::vector<std::pair<const BitmapImageRep*, QSize>> bitmaps(found.begin(), found.end());
    // In the order of size shown, the small first: a large picture that
    // does not fit leaves its room to several small ones.
    std::sort(bitmaps.begin(), bitmaps.end(), [](const auto& a, const auto& b) {
        return qint64(a.second.width()) * a.second.height() < qint64(b.second.width()) * b.second.height();
    });

    // Decoded a few at a time, each at the size its page shows it: each
    // decode is one thread's work.
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < bitmaps.size();)
            (void)bitmaps[i].first->pixelsShownAt(bitmaps[i].second);
    };
    const std::size_t helpers
        = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency() / 2), bitmaps.size());
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    threads.clear();

    PicturesNotDecoded missing;
    for (const auto& [bitmap, shown] : bitmaps)
        if (!bitmap->isDecoded()) {
            if (!missing.count++)
                missing.reason = bitmap->notDecodedReason();
        }
    return missing;
}

QString picturesNotDecodedMessage(const QString& documentName, const PicturesNotDecoded& missing)
{
    if (!missing.count)
        return {};
    const QString which = missing.count == 1 ? QStringLiteral("1 picture")
                                             : QStringLiteral("%1 pictures").arg(missing.count);
    return QStringLiteral("%1 of %2 could not be decoded and show as grey boxes: %3 Their data is kept and saved "
                          "unchanged.")
        .arg(which, documentName, missing.reason);
}

} // namespace moldra
