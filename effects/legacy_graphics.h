// Graphics of the earlier product that are read and never kept: right after
// reading, each becomes a graphic of this program (replaceWithImage, asked
// by the page and by groups). A PSGraphic, which carried raw PostScript,
// becomes an image of that PostScript; a TyphraGraphic, the earlier display
// text, becomes a Super Text graphic. Either keeps the legacy graphic's
// bounds, selection and lock. One that cannot be replaced (PostScript that
// is no picture, a damaged record) is dropped from its page with a log
// line, and the document still opens.
#pragma once

#include "graphics/graphic.h"

#include <QByteArray>

namespace moldra {

class PSGraphic : public Graphic {
    MOLDRA_OBJECT(PSGraphic)
public:
    // Graphic's part, "ffffi" (four floats not used and a byte count), the
    // PostScript as that many "c".
    void initWithCoder(Unarchiver& coder) override;
    // Never written: the legacy classes are read only.
    void encodeWithCoder(Archiver& coder) const override;
    // An image of the PostScript, or none (the page drops the graphic).
    std::shared_ptr<Graphic> replaceWithImage() override;
    const QByteArray& postScript() const { return newData_; }

protected:
    // The replacement takes the legacy graphic's frame, selection and lock.
    void passOnPlace(Graphic& replacement) const;
    QByteArray newData_;
};

class TyphraGraphic : public PSGraphic {
    MOLDRA_OBJECT(TyphraGraphic)
public:
    // PSGraphic's part, "ffi" (width, height, record length), the record.
    void initWithCoder(Unarchiver& coder) override;
    // A Super Text graphic of the record, or none.
    std::shared_ptr<Graphic> replaceWithImage() override;

private:
    QByteArray tydata_;
    float originalWidth_ = 0;
    float originalHeight_ = 0;
};

} // namespace moldra
