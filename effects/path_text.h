// PathText: a line of text set along a Bézier path. The path carries the
// characters, each centred on it and turned to its direction (the procedure
// set's pathtext); the path itself is not drawn, except as a quick frame
// while it is reshaped. It is made by "Bind Text" from a Super Text and a
// Bézier path, and ungrouping splits it back into a Super Text in front of
// a poly-spline (the canvas counts it as group-like).
//
// The text is kept as bytes of the platform's 8-bit encoding, never null
// (a text with no 8-bit form is refused by the command that binds it); the
// font's size is kept beside the font, so a missing font is replaced at the
// stored size. The text's colour is the graphic's fill colour.
#pragma once

#include "effects/glyph_encoding.h"
#include "effects/mpoly_bez.h"

#include "platform/font_metrics.h"

#include <QByteArray>

#include <memory>
#include <utility>

namespace moldra {

class MBezier;
class TYGraphic;

class PathText : public MPolyBez {
    MOLDRA_OBJECT(PathText)
public:
    // The 8-bit form of a Super Text's text; none when a character has no
    // code in the platform's 8-bit encoding.
    static std::optional<QByteArray> eightBitFormOf(const TYGraphic& text);

    // The path's points, effects and place, the text's 8-bit string, font and
    // colour; the sources stay as they were. Answers null when either is not
    // what it should be.
    PathText* initFromTextAndPath(const TYGraphic& text, const MBezier& path);

    // This text, its font and colour carried by `other` too: what each piece
    // of a split keeps, and a path joined to this one.
    void giveTextTo(PathText& other) const;

    bool isValid() override { return true; }
    bool hasText() const override { return true; }
    const QByteArray& string8() const { return string_; }
    float fsize() const { return fsize_; }

    // The font and its size; what "Font Change" records.
    Font font() const override { return font_; }
    float fontSize() const override { return fsize_; }
    void setFont(const Font& font) override;
    void changeFont(Object* sender) override;
    void getNewFontSize(const float* size) override;
    void changeFontSize(const float* size) override { getNewFontSize(size); }
    // The text's colour is the fill colour.
    Color textColor() const override { return color(); }
    void changeTextColor(const Color& color) override { changeColor(color); }
    void changeColor(const Color& color) override;
    void acceptColorAtPoint(const Color& color, Point p) override;

    // The text set along the path (a quick frame draws the path instead).
    void emitPS() override;
    // The path's copy rectangle grown by the font's size on every side: the
    // characters standing on the path.
    void getCopyRect() override;

    // Ungrouping: a Super Text of the text, font and colour in this
    // graphic's bounds (keeping their centre, sized to the straight text),
    // then a poly-spline of the path with its effects; the text first, in
    // front.
    std::pair<std::shared_ptr<TYGraphic>, std::shared_ptr<MPolyBez>> split() const;
    // Split Path: both pieces carry the whole text along their part of the
    // path.
    void afterSetLengthG1G2Length1(MPoly* first, MPoly* second, int length1) const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    // The font the text is drawn in and its bytes there (as Super Text
    // draws them).
    const GlyphEncoding& glyphEncoding() const;

    QByteArray string_ = QByteArray("");
    Font font_;
    float fsize_ = 12;
    mutable std::shared_ptr<const GlyphEncoding> encoding_; // for the text and font it was made for
};

} // namespace moldra
