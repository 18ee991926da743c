// RotImage: the picture an image graphic (image.h) and the page's template
// image (background_image.h) hold: one or more representations read from a
// file, data or a pasteboard (platform/image_rep.h), the last one being the
// one shown.
//
// Its size is always the picture's natural size in points: what the screen
// shows at a zoom is the owning graphic's own picture (Image::pictureAtZoom),
// made from the representation through the graphic's transform, so the
// picture object itself never changes with the zoom. (A copy of an image
// therefore keeps the original's natural size at every zoom and turn.)
//
// Archived as its representations' own bytes (a JPEG stays a JPEG) with the
// gamma each was decoded with; a bitmap made in memory is archived as TIFF.
// A representation whose bytes no longer decode is left out with a log line,
// so a damaged picture leaves an empty image rather than an unreadable page.
#pragma once

#include "platform/image_rep.h"
#include "platform/object.h"

#include <memory>
#include <vector>

namespace moldra {

class Pasteboard;

class RotImage : public Object {
    MOLDRA_OBJECT(RotImage)
public:
    using RepPtr = std::shared_ptr<const ImageRep>;

    RotImage() = default;
    explicit RotImage(RepPtr rep);

    // `initWithImage:`: a picture holding only the last representation of
    // the given one.
    static std::shared_ptr<RotImage> initWithImage(const RotImage& image);
    // Every representation the readers make of the file; none when the
    // file is no picture, with the reason in `error`. A graphics-list file
    // ("moldraImage") is read through `clipArtConverter` (set by the
    // canvas), which answers its graphics as EPS without touching the user's
    // pasteboard.
    static std::shared_ptr<RotImage> initWithContentsOfFile(const QString& path, QString* error = nullptr);
    static std::shared_ptr<RotImage> initWithData(const QByteArray& data, QString* error = nullptr);
    // A bitmap made in memory (a file's icon, the link button), one point a
    // pixel; none for a null image.
    static std::shared_ptr<RotImage> initWithPixels(const QImage& pixels);
    using ClipArtConverter = QByteArray (*)(const QString& path);
    static void setClipArtConverter(ClipArtConverter converter);
    // The picture a pasteboard holds: the program's own graphics list drawn
    // as EPS (through `graphicsListConverter`, on a pasteboard of its own:
    // the user's clipboard is left alone), else TIFF, EPS, JPEG, GIF, then
    // PNG or BMP and a picture of another Qt program, in that order. None
    // when it holds no picture that reads, with the reason in `error`.
    static std::shared_ptr<RotImage> initWithPasteboard(const Pasteboard& pasteboard, QString* error = nullptr);
    // Draws the data of a graphics list as EPS; set by the canvas.
    using GraphicsListConverter = QByteArray (*)(const QByteArray& listData);
    static void setGraphicsListConverter(GraphicsListConverter converter);

    const std::vector<RepPtr>& representations() const { return reps_; }
    void addRepresentation(RepPtr rep);
    // The representation shown: the last one; none for an empty picture.
    const ImageRep* bestRepresentation() const;
    const BitmapImageRep* bitmap() const;
    const EPSImageRep* eps() const;
    // The representation that gives EPS data, the last such; none if none.
    const EPSImageRep* lastEPSRepresentation() const;

    // The natural size of the best representation; zero when empty.
    Size size() const;
    // A representation of finite size of at least a point's thousandth on
    // each side.
    bool isValid() const;
    bool isOpaque() const;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::vector<RepPtr> reps_;
};

} // namespace moldra
