// BackgroundImage: a page's template image: a picture behind the page's
// graphics, faded by a fraction (`dissolve`) so that the user can trace over
// it. Locked, never selected, never turned; the canvas keeps it apart from
// its graphics and tiles it over the page from the top-left corner
// (GraphicViewKestrin's ground). Its picture at the zoom is the picture
// drawn with the dissolve as its opacity.
#pragma once

#include "graphics/image.h"

namespace moldra {

class BackgroundImage : public Image {
    MOLDRA_OBJECT(BackgroundImage)
public:
    // Image's init, then the dissolve of "TIFFLockedPercent" and tiled.
    Graphic* init() override;
    Image* setUp() override;
    // A template from the file, centred on a view of `viewSize`; none when
    // the file is no readable picture (`error` says why).
    static std::shared_ptr<BackgroundImage> initFromFileIn(const QString& path, Size viewSize,
        QString* error = nullptr);

    float dissolve() const { return dissolve_; }
    void setDissolve(float dissolve);
    bool isTiled() const { return isTiled_; }
    void setIsTiled(bool tiled) { isTiled_ = tiled; }
    // The picture dissolved at its natural size, on a transparent ground,
    // whatever the zoom (what the web export takes as a page's background).
    QImage dissolvedImage() const;

    // The tiles over a page of `page` (page coordinates), from its top-left
    // corner: the bitmap painted (the painter maps page coordinates to the
    // raster), or an EPS drawing as PostScript into the current context.
    void paintTiles(QPainter& painter, const Rect& page) const;
    void drawTiles(const Rect& page, const Rect& area);

    // Never turned, whatever its rotation field holds.
    void setRotation(float) override { }
    bool draw() override;

    // Image's part, then "fc": the dissolve and the tiled flag.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    float pictureOpacity() const override { return dissolve_; }

private:
    float dissolve_ = 1;
    bool isTiled_ = true;
};

} // namespace moldra
