/*
 * Reads two kinds of old graphic record and turns each into a current graphic. Decoding only
 * gathers raw bytes after the superclass part; parsing waits until replaceWithImage, which builds
 * the new object and gives it the stored bounds, selection and lock through passOnPlace. Data that
 * does not parse gives a warning and a null pointer. Encoding throws, so a graphic has to be
 * replaced before its document can be written.
 */
#include "effects/legacy_graphics.h"

#include "effects/meta_graphic_support.h"
#include "effects/ty_graphic.h"
#include "graphics/image.h"

#include "platform/archive_error.h"
#include "platform/logging.h"
#include "platform/unarchiver.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PSGraphic, Graphic, 0)
MOLDRA_DEFINE_CLASS(TyphraGraphic, PSGraphic, 0)

void PSGraphic::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    float unused[4];
    std::int32_t length = 0;
    // The four floats must still be decoded, because the byte count behind them says how much
    // readBytes takes.
    coder.decodeValuesOfObjCTypes("ffffi", unused[0], unused[1], unused[2], unused[3], length);
    newData_ = effects_detail::readBytes(coder, length);
}

void PSGraphic::encodeWithCoder(Archiver&) const
{
    throw ArchiveError(ArchiveErrorKind::Malformed, "Legacy graphics are not written");
}

void PSGraphic::passOnPlace(Graphic& replacement) const
{
    // A text keeps the size its own layout gives and is moved to where the
    // earlier graphic stood; a picture takes the stored frame.
    if (replacement.isKindOf("TYGraphic")) {
        // With the old origin at (100, 50) and the new one at (10, 20), the text moves by (90,
        // 30).
        const Point delta(bounds_.origin.x - replacement.bounds().origin.x,
            bounds_.origin.y - replacement.bounds().origin.y);
        replacement.moveBy(&delta);
    } else {
        replacement.setBounds(bounds_);
    }
    if (gFlags_.selected)
        replacement.select();
    else
        replacement.deselect();
    if (gFlags_.locked)
        replacement.lockGraphic();
}

std::shared_ptr<Graphic> PSGraphic::replaceWithImage()
{
    auto image = std::make_shared<Image>();
    QString error;
    if (!image->initWithData(newData_, &error)) {
        qCWarning(lcGraphicFiles) << "A PostScript graphic of the earlier program cannot be read and is dropped:"
                                  << error;
        return nullptr;
    }
    passOnPlace(*image);
    return image;
}

void TyphraGraphic::initWithCoder(Unarchiver& coder)
{
    PSGraphic::initWithCoder(coder);
    std::int32_t length = 0;
    coder.decodeValuesOfObjCTypes("ffi", originalWidth_, originalHeight_, length);
    tydata_ = effects_detail::readBytes(coder, length);
}

std::shared_ptr<Graphic> TyphraGraphic::replaceWithImage()
{
    // Only ArchiveError is caught here; a null text ends in the same null return as damaged data.
    try {
        std::shared_ptr<TYGraphic> text
            = TYGraphic::newFromTyphraGraphic(tydata_, int(tydata_.size()), originalWidth_, originalHeight_);
        if (text) {
            passOnPlace(*text);
            return text;
        }
    } catch (const ArchiveError& error) {
        qCWarning(lcGraphicFiles) << "A display text of the earlier program is damaged and is dropped:" << error.what();
    }
    return nullptr;
}

} // namespace moldra
