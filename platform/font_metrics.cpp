#include "platform/font_metrics.h"

#include <QFile>
#include <QHash>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_ADVANCES_H

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace moldra {

// A loaded face with everything per code worked out once. Once the face is
// shared, its FT_Face is only touched under `mutex`: FreeType faces are not
// safe to use from several threads at once, and text may be measured on
// more than one.
class FontFace {
public:
    const StandardFont* entry = nullptr;
    FT_Face face = nullptr;
    double unitsPerEm = 1000;

    std::array<QByteArray, 256> nameOfCode;
    std::array<FT_UInt, 256> glyphOfCode {};
    std::array<double, 256> widthOfCode {}; // font units

    // Every character the face has a glyph for, by the glyph names (Type 1
    // faces carry names; FreeType reads them as Unicode).
    QHash<char32_t, QByteArray> nameOfCharacter;

    double ascender = 0;
    double descender = 0;
    double capHeight = 0;
    double xHeight = 0;
    QRectF boundingBox; // font units

    // The metrics file, attached to the face (for its kerning) when kerning
    // is first asked for: reading it is most of the cost of opening a face,
    // and drawing text needs none of it.
    QString metricsPath;
    mutable bool metricsAttached = false; // under `mutex`

    mutable std::mutex mutex;
};

namespace {

std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One library for the process, made on first use. Guarded by libraryMutex():
// opening faces is not thread-safe on a shared library.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return lib;
}

// The header values of a metrics file that FreeType does not hand out.
// Zero stands for "not given": the URW files give 0 for Ascender and
// Descender, and then the glyphs decide.
struct AfmHeader {
    double capHeight = 0;
    double xHeight = 0;
    double ascender = 0;
    double descender = 0;
    // The font's box, as FreeType takes it from the file when the file is
    // attached to the face (rounded out to whole units).
    std::optional<FT_BBox> fontBox;
};

AfmHeader readAfmHeader(const QString& path)
{
    AfmHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.startsWith("StartCharMetrics"))
            break;
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const QByteArray key = line.left(space);
        if (key == "FontBBox") {
            const QList<QByteArray> corners = line.mid(space + 1).simplified().split(' ');
            std::array<double, 4> box {};
            bool read = corners.size() == 4;
            for (std::size_t k = 0; read && k < 4; ++k) {
                box[k] = corners[qsizetype(k)].toDouble(&read);
                read = read && std::isfinite(box[k]) && std::fabs(box[k]) < 1e6;
            }
            if (read)
                header.fontBox = FT_BBox { FT_Pos(std::floor(box[0])), FT_Pos(std::floor(box[1])),
                    FT_Pos(std::ceil(box[2])), FT_Pos(std::ceil(box[3])) };
            continue;
        }
        bool ok = false;
        const double value = line.mid(space + 1).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            continue;
        if (key == "CapHeight")
            header.capHeight = value;
        else if (key == "XHeight")
            header.xHeight = value;
        else if (key == "Ascender")
            header.ascender = value;
        else if (key == "Descender")
            header.descender = value;
    }
    return header;
}

// The exact bounding box of a glyph in font units; nothing when the font has
// no glyph of that name or it is empty.
std::optional<FT_BBox> glyphBox(FT_Face face, const char* name)
{
    const FT_UInt glyph = FT_Get_Name_Index(face, name);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
        return std::nullopt;
    FT_BBox box;
    if (FT_Outline_Get_BBox(&face->glyph->outline, &box) != 0)
        return std::nullopt;
    return box;
}

// The font's own encoding vector, as `show` uses it. A font with a vector of
// its own (Symbol, ZapfDingbats) is read through FreeType's custom charmap,
// which maps a code straight to the glyph the vector names; a font that names
// the standard encoding gets our table of it.
void readEncoding(FontFace& f)
{
    FT_CharMap custom = nullptr;
    for (FT_Int i = 0; i < f.face->num_charmaps; ++i) {
        if (f.face->charmaps[i]->encoding == FT_ENCODING_ADOBE_CUSTOM)
            custom = f.face->charmaps[i];
    }
    if (custom)
        FT_Set_Charmap(f.face, custom);
    for (int code = 0; code < 256; ++code) {
        FT_UInt glyph = 0;
        QByteArray name;
        if (custom) {
            glyph = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(code));
            char buffer[128] = {};
            if (glyph != 0 && FT_Get_Glyph_Name(f.face, glyph, buffer, sizeof buffer) == 0)
                name = QByteArray(buffer);
        } else if (const char* standard = glyphNameForCode(PSEncoding::Standard, static_cast<unsigned char>(code))) {
            name = standard;
            // A name the font lacks gives glyph 0, .notdef, as in the interpreter.
            glyph = FT_Get_Name_Index(f.face, name.data());
        }
        f.nameOfCode[code] = name.isEmpty() ? QByteArray(".notdef") : name;
        f.glyphOfCode[code] = glyph;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
            f.widthOfCode[code] = static_cast<double>(advance);
    }
}

// The glyph names of every character the face's Unicode map holds. The
// encoding's charmap stays the one in use.
void readCharacterNames(FontFace& f)
{
    FT_CharMap unicode = nullptr;
    for (FT_Int i = 0; i < f.face->num_charmaps; ++i)
        if (f.face->charmaps[i]->encoding == FT_ENCODING_UNICODE)
            unicode = f.face->charmaps[i];
    if (!unicode)
        return;
    FT_CharMap before = f.face->charmap;
    FT_Set_Charmap(f.face, unicode);
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(f.face, &glyph); glyph != 0; c = FT_Get_Next_Char(f.face, c, &glyph)) {
        char buffer[128] = {};
        if (FT_Get_Glyph_Name(f.face, glyph, buffer, sizeof buffer) == 0 && buffer[0])
            f.nameOfCharacter.insert(char32_t(c), QByteArray(buffer));
    }
    if (before)
        FT_Set_Charmap(f.face, before);
}

std::shared_ptr<FontFace> openFace(const StandardFont& entry, QString* error)
{
    FT_Library lib = library();
    if (!lib) {
        if (error)
            *error = QStringLiteral("The font library could not be started");
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(fontFilePath(entry));
    auto f = std::make_shared<FontFace>();
    f->entry = &entry;
    // Only making and freeing a face needs the library to itself; the rest
    // works on this face alone, which no other thread sees yet.
    const auto opened = [&] {
        std::lock_guard lock(libraryMutex());
        return FT_New_Face(lib, path.constData(), 0, &f->face) == 0 && f->face;
    };
    if (!opened()) {
        if (error)
            *error = QStringLiteral("The font file %1 for %2 cannot be read")
                         .arg(QFile::decodeName(path), QLatin1StringView(entry.postScriptName));
        return nullptr;
    }
    if (!FT_HAS_GLYPH_NAMES(f->face)) {
        std::lock_guard lock(libraryMutex());
        FT_Done_Face(f->face);
        if (error)
            *error = QStringLiteral("The font file %1 is not a Type 1 font").arg(QFile::decodeName(path));
        return nullptr;
    }
    // Kerning lives only in the metrics file; without it the font simply
    // has no kerning. The file is attached when kerning is first asked for.
    const QString afmPath = metricsFilePath(entry);
    f->metricsPath = afmPath;

    f->unitsPerEm = f->face->units_per_EM > 0 ? f->face->units_per_EM : 1000;
    // Outlines are loaded at one pixel per font unit: FreeType then keeps
    // 1/64 of a unit of precision, where unscaled loading rounds to units.
    FT_Set_Char_Size(f->face, 0, static_cast<FT_F26Dot6>(f->unitsPerEm * 64), 72, 72);

    readEncoding(*f);
    readCharacterNames(*f);

    // The metrics file's values where it gives them; else what they mean by
    // definition: the top of "d", the bottom of "p", the top of "H" and "x".
    // A font without those glyphs (the pi fonts) uses its bounding box.
    const AfmHeader afm = readAfmHeader(afmPath);
    const FT_BBox box = afm.fontBox.value_or(f->face->bbox);
    f->boundingBox = QRectF(box.xMin, box.yMin, box.xMax - box.xMin, box.yMax - box.yMin);
    auto top = [&](const char* name, double fallback) {
        const auto b = glyphBox(f->face, name);
        return b ? static_cast<double>(b->yMax) : fallback;
    };
    auto bottom = [&](const char* name, double fallback) {
        const auto b = glyphBox(f->face, name);
        return b ? static_cast<double>(b->yMin) : fallback;
    };
    f->ascender = afm.ascender != 0 ? afm.ascender : top("d", box.yMax);
    f->descender = afm.descender != 0 ? afm.descender : bottom("p", box.yMin);
    f->capHeight = afm.capHeight != 0 ? afm.capHeight : top("H", box.yMax);
    f->xHeight = afm.xHeight != 0 ? afm.xHeight : top("x", 0);
    return f;
}

// The face of a standard font, opened on first use and kept for good. Each
// font opens under a lock of its own: two fonts open side by side, and a
// font already open is not held up by one opening.
std::shared_ptr<const FontFace> faceFor(const StandardFont& entry, QString* error)
{
    struct Slot {
        std::mutex opening;
        std::shared_ptr<const FontFace> face;
    };
    static std::mutex faceSlotsMutex;
    static std::map<const StandardFont*, Slot> faceSlots; // never removed from
    Slot* slot = nullptr;
    {
        std::lock_guard lock(faceSlotsMutex);
        slot = &faceSlots[&entry];
    }
    std::lock_guard lock(slot->opening);
    if (!slot->face)
        slot->face = openFace(entry, error);
    return slot->face;
}

// Collects FreeType's decomposition as path elements, in font units (26.6)
// until the caller places and scales them.
struct OutlineBuilder {
    GlyphOutline elements;
    QPointF current;
    QPointF contourStart;
    bool open = false;

    void close()
    {
        if (!open)
            return;
        // FreeType ends a contour with a line back to its start; closepath
        // draws that line itself.
        if (!elements.empty() && elements.back().type == PathElement::Type::LineTo
            && elements.back().points[0] == contourStart)
            elements.pop_back();
        elements.push_back({PathElement::Type::ClosePath, {}});
        open = false;
    }

    static QPointF point(const FT_Vector* v) { return QPointF(v->x, v->y); }

    static int moveTo(const FT_Vector* to, void* user)
    {
        auto* b = static_cast<OutlineBuilder*>(user);
        b->close();
        b->current = b->contourStart = point(to);
        b->elements.push_back({PathElement::Type::MoveTo, {b->current}});
        b->open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        auto* b = static_cast<OutlineBuilder*>(user);
        b->current = point(to);
        b->elements.push_back({PathElement::Type::LineTo, {b->current}});
        return 0;
    }
    // Type 1 outlines are cubic; a quadratic segment is raised to a cubic
    // all the same rather than lost.
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* b = static_cast<OutlineBuilder*>(user);
        const QPointF c = point(control);
        const QPointF end = point(to);
        const QPointF c1 = b->current + (c - b->current) * (2.0 / 3.0);
        const QPointF c2 = end + (c - end) * (2.0 / 3.0);
        b->current = end;
        b->elements.push_back({PathElement::Type::CurveTo, {c1, c2, end}});
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto* b = static_cast<OutlineBuilder*>(user);
        b->current = point(to);
        b->elements.push_back({PathElement::Type::CurveTo, {point(control1), point(control2), b->current}});
        return 0;
    }
};

int pointCount(PathElement::Type type)
{
    switch (type) {
    case PathElement::Type::MoveTo:
    case PathElement::Type::LineTo: return 1;
    case PathElement::Type::CurveTo: return 3;
    case PathElement::Type::ClosePath: return 0;
    }
    return 0;
}

// The face's glyph loaded unhinted, as path elements in FreeType's 26.6
// units; empty when it cannot be loaded. Called with the face's mutex held.
GlyphOutline loadedOutline(const FontFace& f, FT_UInt glyph)
{
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0
        || f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    FT_Outline_Funcs funcs {};
    funcs.move_to = &OutlineBuilder::moveTo;
    funcs.line_to = &OutlineBuilder::lineTo;
    funcs.conic_to = &OutlineBuilder::conicTo;
    funcs.cubic_to = &OutlineBuilder::cubicTo;
    OutlineBuilder builder;
    if (FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &builder) != 0)
        return {};
    builder.close();
    return std::move(builder.elements);
}

// The outline of one glyph in 26.6 font units.
GlyphOutline rawOutline(const FontFace& f, FT_UInt glyph)
{
    std::lock_guard lock(f.mutex);
    return loadedOutline(f, glyph);
}

} // namespace

QPainterPath painterPathOf(const GlyphOutline& outline)
{
    QPainterPath path;
    for (const PathElement& e : outline) {
        switch (e.type) {
        case PathElement::Type::MoveTo: path.moveTo(e.points[0]); break;
        case PathElement::Type::LineTo: path.lineTo(e.points[0]); break;
        case PathElement::Type::CurveTo: path.cubicTo(e.points[0], e.points[1], e.points[2]); break;
        case PathElement::Type::ClosePath: path.closeSubpath(); break;
        }
    }
    return path;
}

struct Font::Vector {
    std::array<QByteArray, 256> names;
    std::array<FT_UInt, 256> glyphs {};
    std::array<double, 256> widths {}; // font units
};

Font::Font(std::shared_ptr<const FontFace> face, double size)
    : face_(std::move(face))
    , size_(size)
{
}

std::optional<Font> Font::fontWithNameSize(QStringView name, double size, QString* error)
{
    const StandardFont* entry = findStandardFont(name);
    if (!entry) {
        if (error)
            *error = QStringLiteral("%1 is not a font of the standard set").arg(name);
        return std::nullopt;
    }
    if (!std::isfinite(size)) {
        if (error)
            *error = QStringLiteral("The size of %1 is not a number").arg(name);
        return std::nullopt;
    }
    std::shared_ptr<const FontFace> face = faceFor(*entry, error);
    if (!face)
        return std::nullopt;
    return Font(std::move(face), size);
}

QString Font::fontName() const
{
    return face_ ? QString::fromLatin1(face_->entry->postScriptName) : QString();
}

const StandardFont* Font::standardFont() const
{
    return face_ ? face_->entry : nullptr;
}

PSEncoding Font::encoding() const
{
    return face_ ? face_->entry->encoding : PSEncoding::Standard;
}

bool Font::operator==(const Font& other) const
{
    if (face_ != other.face_ || size_ != other.size_ || (vector_ == nullptr) != (other.vector_ == nullptr))
        return false;
    return !vector_ || vector_ == other.vector_ || vector_->names == other.vector_->names;
}

unsigned Font::glyphOf(unsigned char code) const
{
    return vector_ ? vector_->glyphs[code] : face_->glyphOfCode[code];
}

double Font::unitsWidthOf(unsigned char code) const
{
    return vector_ ? vector_->widths[code] : face_->widthOfCode[code];
}

QByteArray Font::glyphNameForCharacter(char32_t character) const
{
    if (!face_)
        return {};
    if (const auto found = face_->nameOfCharacter.constFind(character); found != face_->nameOfCharacter.constEnd())
        return found.value();
    // Names the standard glyph set gives the character, where the face's
    // map left it out.
    if (const char* name = latinGlyphNameForUnicode(character)) {
        std::lock_guard lock(face_->mutex);
        if (FT_Get_Name_Index(face_->face, name) != 0)
            return QByteArray(name);
    }
    return {};
}

Font Font::reencoded(const std::array<QByteArray, 256>& names) const
{
    if (!face_)
        return *this;
    auto v = std::make_shared<Vector>();
    std::lock_guard lock(face_->mutex);
    for (int code = 0; code < 256; ++code) {
        const QByteArray& name = names[std::size_t(code)];
        v->names[std::size_t(code)] = name.isEmpty() ? QByteArray(".notdef") : name;
        const FT_UInt glyph = name.isEmpty() ? 0 : FT_Get_Name_Index(face_->face, name.constData());
        v->glyphs[std::size_t(code)] = glyph;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
            v->widths[std::size_t(code)] = static_cast<double>(advance);
    }
    Font font(face_, size_);
    font.vector_ = std::move(v);
    return font;
}

std::optional<Font> Font::atSize(double size) const
{
    if (!face_ || !std::isfinite(size))
        return std::nullopt;
    Font font(face_, size);
    font.vector_ = vector_;
    return font;
}

double Font::scale() const
{
    return face_ ? size_ / face_->unitsPerEm : 0.0;
}

double Font::ascender() const
{
    return face_ ? face_->ascender * scale() : 0.0;
}

double Font::descender() const
{
    return face_ ? face_->descender * scale() : 0.0;
}

double Font::capHeight() const
{
    return face_ ? face_->capHeight * scale() : 0.0;
}

double Font::xHeight() const
{
    return face_ ? face_->xHeight * scale() : 0.0;
}

QRectF Font::boundingBox() const
{
    if (!face_)
        return {};
    const QRectF& b = face_->boundingBox;
    const double s = scale();
    return QRectF(b.x() * s, b.y() * s, b.width() * s, b.height() * s);
}

QByteArray Font::glyphNameForCode(unsigned char code) const
{
    if (!face_)
        return {};
    return vector_ ? vector_->names[code] : face_->nameOfCode[code];
}

double Font::widthOfCode(unsigned char code) const
{
    return face_ ? unitsWidthOf(code) * scale() : 0.0;
}

double Font::widthOfString(QByteArrayView bytes) const
{
    if (!face_)
        return 0.0;
    // Summed in font units and scaled once, as the interpreter's own
    // rounding is per glyph and far finer than a unit of the font.
    double units = 0;
    for (const char byte : bytes)
        units += unitsWidthOf(static_cast<unsigned char>(byte));
    return units * scale();
}

double Font::widthOfText(QStringView text) const
{
    if (!face_)
        return 0.0;
    return widthOfString(encodeTextLossy(encoding(), text));
}

double Font::kerningForCodes(unsigned char left, unsigned char right) const
{
    if (!face_)
        return 0.0;
    FT_Vector kern {};
    {
        std::lock_guard lock(face_->mutex);
        if (!face_->metricsAttached) {
            FT_Attach_File(face_->face, QFile::encodeName(face_->metricsPath).constData());
            face_->metricsAttached = true;
        }
        if (!FT_HAS_KERNING(face_->face))
            return 0.0;
        if (FT_Get_Kerning(face_->face, glyphOf(left), glyphOf(right), FT_KERNING_UNSCALED,
                &kern)
            != 0)
            return 0.0;
    }
    return static_cast<double>(kern.x) * scale();
}

GlyphOutline Font::outlineOfCode(unsigned char code, QPointF origin) const
{
    if (!face_)
        return {};
    GlyphOutline outline = rawOutline(*face_, glyphOf(code));
    const double s = scale() / 64.0;
    for (PathElement& e : outline) {
        for (int i = 0; i < pointCount(e.type); ++i)
            e.points[i] = QPointF(origin.x() + e.points[i].x() * s, origin.y() + e.points[i].y() * s);
    }
    return outline;
}

GlyphOutline Font::outlineOfString(QByteArrayView bytes, QPointF origin, QPointF* endPoint) const
{
    GlyphOutline outline;
    QPointF current = origin;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        GlyphOutline glyph = outlineOfCode(code, current);
        outline.insert(outline.end(), glyph.begin(), glyph.end());
        current.rx() += widthOfCode(code);
    }
    if (endPoint)
        *endPoint = current;
    return outline;
}

QFont Font::qFont() const
{
    return face_ ? qFontForStandardFont(*face_->entry, size_) : QFont();
}

} // namespace moldra
