/*
 * Keeps a line of text with the path it runs along: the geometry sits in the inherited
 * poly-spline, the 8-bit string, font and size here, and the colour in the graphic's fill. Binding
 * copies a text and a path in, splitting builds a separate text and path again, and the archive is
 * read back in the order it was written. Drawing decodes the string and goes through a glyph
 * encoding cached between draws. The copy rectangle depends on the font size, so code that changes
 * the size must call updateAllRects afterwards.
 */
#include "effects/path_text.h"

#include "effects/mbezier.h"
#include "effects/ty_graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/ps_encoding.h"
#include "platform/rich_text.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

using namespace drawing_detail;

MOLDRA_DEFINE_CLASS(PathText, MPolyBez, 420)

namespace {

// The font of that name at the size, or the user's font at it.
Font fontNamedOrUsers(const QString& name, float size)
{
    if (std::optional<Font> font = Font::fontWithNameSize(name, size))
        return *font;
    // The substitute is asked for at the same size; when Helvetica cannot be had either, a
    // default-constructed Font is returned.
    Font substitute = Font::fontWithNameSize(u"Helvetica", size).value_or(Font());
    qCWarning(lcGraphicFiles, "Font '%s' not available, using '%s'\n", qUtf8Printable(name),
        qUtf8Printable(substitute.fontName()));
    return substitute;
}

} // namespace

std::optional<QByteArray> PathText::eightBitFormOf(const TYGraphic& text)
{
    return encodeText(PSEncoding::NextStep, text.string());
}

PathText* PathText::initFromTextAndPath(const TYGraphic& text, const MBezier& path)
{
    init();
    // Must come before the text's colour is set below, or the path's look could replace it.
    becomeLike(&path);
    int n = 0;
    std::vector<float> points;
    std::vector<std::uint8_t> ops;
    path.copyLengthPointsOps(&n, &points, &ops);
    // A Bézier path of any kind: its segments as a poly-spline's curves.
    if (!dynamic_cast<const MPolyBez*>(&path))
        for (std::size_t i = 1; i < ops.size(); ++i)
            ops[i] = CurveToOp;
    setLengthPointsOps(n, points.data(), ops.data());
    setTranslation(path.translation());
    string_ = eightBitFormOf(text).value_or(QByteArray(""));
    font_ = text.font();
    fsize_ = text.fontSize();
    // Naming Graphic bypasses PathText's own changeColor, which would also raise a redraw during
    // set-up.
    Graphic::changeColor(text.textColor());
    updateAllRects();
    return this;
}

const GlyphEncoding& PathText::glyphEncoding() const
{
    const QString text = decodeText(PSEncoding::NextStep, string_);
    // The cache is checked against the current font and text on each call, so setters need not
    // clear it. A returned reference lasts only until a later call rebuilds the encoding.
    if (!encoding_ || !encoding_->isFor(font_, text))
        encoding_ = GlyphEncoding::make(font_, text, true);
    return *encoding_;
}

void PathText::giveTextTo(PathText& other) const
{
    other.string_ = string_;
    other.font_ = font_;
    other.fsize_ = fsize_;
    other.Graphic::changeColor(color());
    other.updateAllRects();
}

void PathText::afterSetLengthG1G2Length1(MPoly* first, MPoly* second, int) const
{
    // A null piece, or one that is not a PathText, fails the cast and is passed over.
    for (MPoly* piece : { first, second })
        if (auto* carrier = dynamic_cast<PathText*>(piece))
            giveTextTo(*carrier);
}

void PathText::setFont(const Font& font)
{
    if (!font.isValid())
        return;
    font_ = font;
    // Set before updateAllRects, because getCopyRect reads fsize_.
    fsize_ = TYGraphic::heldPointSize(float(font.pointSize()));
    updateAllRects();
    raiseRedraw();
}

void PathText::changeFont(Object* sender)
{
    if (const auto* converter = dynamic_cast<const FontConversionRole*>(sender)) {
        const Font converted = converter->convertFont(font_);
        // An unchanged font stops here, so it costs no redraw.
        if (converted.isValid() && !(converted == font_))
            setFont(converted);
    }
}

void PathText::getNewFontSize(const float* size)
{
    if (!size || !std::isfinite(*size) || *size <= 0)
        return;
    // When the font cannot be had at the new size, the old font and size both stay.
    if (std::optional<Font> font = Font::fontWithNameSize(font_.fontName(), TYGraphic::heldPointSize(*size)))
        setFont(*font);
}

void PathText::changeColor(const Color& color)
{
    Graphic::changeColor(color);
    raiseRedraw();
}

void PathText::acceptColorAtPoint(const Color& color, Point p)
{
    if (hit(p))
        changeColor(color);
}

void PathText::emitPS()
{
    // Returning before gsave keeps it paired with grestore.
    if (!font_.isValid() || length_ < 1)
        return;
    write(PSSequence().op("gsave"));
    // The path's place on the page, or in the picture being made (whose
    // origin is the picture's corner, not the page's).
    doTransforms(0);
    const GlyphEncoding& encoding = glyphEncoding();
    write(encoding.selection(fsize_));
    setColor(color());
    KNnewpath();
    drawPath();
    PSpathtext(encoding.bytesOf(encoding.text), 0);
    write(PSSequence().op("grestore"));
}

void PathText::getCopyRect()
{
    MPolyBez::getCopyRect();
    // Rounded up: a size of 12.5 gives 13 on each side, so width and height each grow by 26. A
    // size that is not finite adds nothing.
    const float room = std::isfinite(fsize_) ? std::ceil(fsize_) : 0;
    copyRect_ = insetRect(copyRect_, -room, -room);
}

std::pair<std::shared_ptr<TYGraphic>, std::shared_ptr<MPolyBez>> PathText::split() const
{
    auto path = std::make_shared<MPolyBez>();
    path->init();
    path->becomeLike(this);
    int n = 0;
    std::vector<float> points;
    std::vector<std::uint8_t> ops;
    copyLengthPointsOps(&n, &points, &ops);
    path->setLengthPointsOps(n, points.data(), ops.data());
    path->setTranslation(translate2_);
    path->updateAllRects();

    // The straight text's size, centred where this graphic stands.
    auto text = std::make_shared<TYGraphic>();
    text->init();
    if (font_.isValid())
        text->setFont(font_);
    text->setStringValue(decodeText(PSEncoding::NextStep, string_));
    text->setTextColor(color());
    // Comes before centerAt, so that the text is centred at its final size.
    text->getReadyToDisplay();
    text->centerAt(Point(bounds_.midX(), bounds_.midY()));
    return { text, path };
}

// ----- Archive ----------------------------------------------------------------------------

void PathText::encodeWithCoder(Archiver& coder) const
{
    MPolyBez::encodeWithCoder(coder);
    // Each count precedes its bytes: five characters in Helvetica write the size, 5, five bytes,
    // 9, nine bytes. An invalid font writes a name length of 0.
    coder.encodeValuesOfObjCTypes("fi", fsize_, std::int32_t(string_.size()));
    coder.encodeArrayOfObjCType("c", std::size_t(string_.size()), string_.constData());
    const QByteArray name = font_.isValid() ? font_.fontName().toLatin1() : QByteArray();
    coder.encodeValuesOfObjCTypes("i", std::int32_t(name.size()));
    coder.encodeArrayOfObjCType("c", std::size_t(name.size()), name.constData());
}

void PathText::initWithCoder(Unarchiver& coder)
{
    MPolyBez::initWithCoder(coder);
    float size = 0;
    std::int32_t length = 0;
    coder.decodeValuesOfObjCTypes("fi", size, length);
    if (!std::isfinite(size))
        throw ArchiveError(ArchiveErrorKind::Malformed, "PathText: a font size that is not a finite number",
            coder.offset());
    fsize_ = TYGraphic::heldPointSize(size);
    std::vector<char> bytes;
    coder.decodeArrayOfObjCType("c", coder.checkCount(length, 1), bytes);
    string_ = QByteArray(bytes.data(), qsizetype(bytes.size()));
    // An empty vector may hand over a null pointer, which makes a null QByteArray; string_ must
    // never be null.
    if (string_.isNull())
        string_ = QByteArray("");
    std::int32_t nameLength = 0;
    coder.decodeValuesOfObjCTypes("i", nameLength);
    coder.decodeArrayOfObjCType("c", coder.checkCount(nameLength, 1), bytes);
    // Takes the held fsize_, not the raw size read, so the font and fsize_ agree.
    font_ = fontNamedOrUsers(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())), fsize_);
    updateAllRects();
}

} // namespace moldra
