// PSPaintInterpreter: fonts as dictionaries, enough to re-encode a standard
// font as the program's text does for letters outside its encoding:
//
//   /New /Times-Bold findfont dup length dict begin
//     { 1 index /FID ne { def } { pop pop } ifelse } forall
//     /Encoding Encoding 256 array copy def Encoding 200 /eacute put
//   currentdict end definefont pop
//
// A font read as a dictionary (forall, length) holds its FontName,
// FontType, FontMatrix, Encoding, CharStrings and FID. definefont takes a
// dictionary of those entries back (any other, or one of a kind it does not
// expect, refuses it: a font is never drawn half-understood) and makes a
// font whose glyphs come from the CharStrings' face through the Encoding's
// names; findfont and selectfont then find it by its key. A code whose name
// differs from the face's own is drawn from a face of that one glyph
// (PSPaintGlyphs::namedGlyphFace), as glyphshow draws it.

#include "platform/font_metrics.h"
#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_objects.h"

#include <cmath>

namespace moldra {

namespace {

// PostScript's font matrices map glyph space of 1000 units a size; the
// painter's (FontRef::matrix) map glyph space of one unit a size.
constexpr double kUnitsPerSize = 1000;

using Object = PSPaintInterpreter::Object;

Object nameObject(const QByteArray& name)
{
    Object o;
    o.type = Object::Type::Name;
    o.bytes = name;
    return o;
}

Object fontObject(int index)
{
    Object o;
    o.type = Object::Type::Font;
    o.font = index;
    return o;
}

// The names of a standard face's own encoding (".notdef" for an empty
// code); empty when the face is none of the standard ones.
std::vector<QByteArray> ownEncodingOf(const QByteArray& face)
{
    std::vector<QByteArray> names;
    const std::optional<Font> font = Font::fontWithNameSize(QString::fromLatin1(face), 1);
    if (!font)
        return names;
    names.reserve(256);
    for (int code = 0; code < 256; ++code)
        names.push_back(font->glyphNameForCode(static_cast<unsigned char>(code)));
    return names;
}

} // namespace

int PSPaintInterpreter::addFontNamed(const QByteArray& name, const QTransform& scale)
{
    if (fonts_.size() >= kMaxFonts) {
        fail(currentToken_, "limitcheck");
        return -1;
    }
    FontRef font;
    if (const auto defined = definedFonts_.find(name); defined != definedFonts_.end()) {
        font = fonts_[std::size_t(defined->second)];
    } else {
        if (!PSPaintGlyphs::shared().exists(name)) {
            fail(currentToken_, "invalidfont");
            return -1;
        }
        font.name = name;
    }
    font.matrix = font.matrix * scale;
    fonts_.push_back(std::move(font));
    return int(fonts_.size()) - 1;
}

std::vector<std::pair<QByteArray, PSPaintInterpreter::Object>> PSPaintInterpreter::fontEntries(int index)
{
    const FontRef& font = fonts_[std::size_t(index)];
    std::vector<std::pair<QByteArray, Object>> entries;
    entries.emplace_back("FontName", nameObject(font.name));
    Object type;
    type.number = 1;
    entries.emplace_back("FontType", type);
    Object matrix;
    matrix.type = Object::Type::Array;
    const QTransform& m = font.matrix;
    matrix.array = { m.m11() / kUnitsPerSize, m.m12() / kUnitsPerSize, m.m21() / kUnitsPerSize,
        m.m22() / kUnitsPerSize, m.dx(), m.dy() };
    entries.emplace_back("FontMatrix", matrix);
    Object encoding;
    encoding.type = Object::Type::NameArray;
    encoding.names = std::make_shared<PSPaintNameArray>();
    encoding.names->names = font.encoding ? *font.encoding : ownEncodingOf(font.name);
    encoding.names->readOnly = true;
    entries.emplace_back("Encoding", encoding);
    entries.emplace_back("CharStrings", fontObject(index));
    entries.emplace_back("FID", fontObject(index));
    return entries;
}

bool PSPaintInterpreter::forAll(int depth)
{
    QByteArray body;
    if (!popProcedure(&body) || stack_.empty())
        return false;
    // The pairs (or elements) as they stand: the procedure may change the
    // dictionary it walks.
    std::vector<std::pair<QByteArray, Object>> pairs;
    std::vector<Object> elements;
    const Object walked = std::move(stack_.back());
    stack_.pop_back();
    switch (walked.type) {
    case Object::Type::Dict:
        for (const auto& [key, value] : dictionaries_[std::size_t(walked.font)])
            pairs.emplace_back(key, value);
        break;
    case Object::Type::Font:
        pairs = fontEntries(walked.font);
        break;
    case Object::Type::NameArray:
        for (const QByteArray& name : walked.names->names)
            elements.push_back(nameObject(name));
        break;
    default:
        return fail(currentToken_, "typecheck");
    }
    const QByteArrayView name = currentToken_;
    ++loops_;
    struct Leave {
        int& loops;
        bool& exiting;
        ~Leave() { --loops, exiting = false; }
    } leave { loops_, exiting_ };
    const std::size_t turns = pairs.empty() ? elements.size() : pairs.size();
    for (std::size_t k = 0; k < turns && !exiting_; ++k) {
        // Every turn counts against the loops' one bound.
        if (++loopTurns_ > kMaxLoopTurns || stack_.size() + 2 > std::size_t(kMaxOperands))
            return fail(name, "limitcheck");
        if (pairs.empty()) {
            stack_.push_back(elements[k]);
        } else {
            stack_.push_back(nameObject(pairs[k].first));
            stack_.push_back(pairs[k].second);
        }
        if (!runProcedure(body, name, depth))
            return false;
    }
    return true;
}

bool PSPaintInterpreter::makeArray()
{
    if (stack_.empty() || stack_.back().type != Object::Type::Number)
        return false;
    const double length = stack_.back().number;
    if (length < 0 || length != std::floor(length) || length > kMaxArrayLength)
        return fail(currentToken_, "rangecheck");
    if ((arrayElements_ += qint64(length)) > kMaxArrayElements)
        return fail(currentToken_, "limitcheck");
    Object& array = stack_.back();
    array = Object();
    array.type = Object::Type::NameArray;
    array.names = std::make_shared<PSPaintNameArray>();
    array.names->names.resize(std::size_t(length));
    return true;
}

bool PSPaintInterpreter::copyArray()
{
    // array1 array2 copy: array1's elements into the start of array2.
    // Only whole arrays: a part of one would share its elements.
    if (stack_.size() < 2 || stack_[stack_.size() - 2].type != Object::Type::NameArray)
        return fail(currentToken_, "typecheck");
    const Object into = std::move(stack_.back());
    stack_.pop_back();
    const std::shared_ptr<PSPaintNameArray> from = std::move(stack_.back().names);
    if (from->names.size() != into.names->names.size())
        return fail(currentToken_, "rangecheck");
    if (into.names->readOnly)
        return fail(currentToken_, "invalidaccess");
    into.names->names = from->names;
    stack_.back() = into;
    return true;
}

bool PSPaintInterpreter::put()
{
    if (stack_.size() < 3)
        return false;
    Object value = std::move(stack_.back());
    const Object key = std::move(stack_[stack_.size() - 2]);
    const Object into = std::move(stack_[stack_.size() - 3]);
    stack_.resize(stack_.size() - 3);
    if (into.type == Object::Type::NameArray) {
        if (key.type != Object::Type::Number || value.type != Object::Type::Name)
            return fail(currentToken_, "typecheck");
        if (key.number < 0 || key.number != std::floor(key.number) || key.number >= double(into.names->names.size()))
            return fail(currentToken_, "rangecheck");
        if (into.names->readOnly)
            return fail(currentToken_, "invalidaccess");
        into.names->names[std::size_t(key.number)] = value.bytes;
        return true;
    }
    if (into.type == Object::Type::Dict && key.type == Object::Type::Name)
        return define(dictionaries_[std::size_t(into.font)], key.bytes, std::move(value));
    return fail(currentToken_, "typecheck");
}

bool PSPaintInterpreter::currentDict()
{
    // The outermost definitions are no dictionary that can be handed on.
    if (begun_.empty())
        return fail(currentToken_, "undefined");
    Object dictionary;
    dictionary.type = Object::Type::Dict;
    dictionary.font = begun_.back();
    if (stack_.size() >= std::size_t(kMaxOperands))
        return fail(currentToken_, "limitcheck");
    stack_.push_back(std::move(dictionary));
    return true;
}

bool PSPaintInterpreter::defineFont()
{
    if (stack_.size() < 2 || stack_.back().type != Object::Type::Dict
        || stack_[stack_.size() - 2].type != Object::Type::Name)
        return fail(currentToken_, "typecheck");
    const auto& entries = dictionaries_[std::size_t(stack_.back().font)];
    const QByteArray key = stack_[stack_.size() - 2].bytes;
    const Object* matrix = nullptr;
    const Object* encoding = nullptr;
    const Object* glyphs = nullptr;
    for (const auto& pair : entries) {
        const QByteArray& entry = pair.first;
        const Object& value = pair.second;
        const auto is = [&](const char* name, Object::Type type) { return entry == name && value.type == type; };
        if (is("FontMatrix", Object::Type::Array) && value.array.size() == 6)
            matrix = &value;
        else if (is("Encoding", Object::Type::NameArray) && value.names->names.size() == 256)
            encoding = &value;
        else if (is("CharStrings", Object::Type::Font))
            glyphs = &value;
        else if (!is("FontName", Object::Type::Name) && !(is("FontType", Object::Type::Number) && value.number == 1))
            return fail(currentToken_, "invalidfont");
    }
    if (!matrix || !encoding || !glyphs || fonts_.size() >= kMaxFonts)
        return fail(currentToken_, !matrix || !encoding || !glyphs ? "invalidfont" : "limitcheck");
    FontRef font;
    font.name = fonts_[std::size_t(glyphs->font)].name;
    const std::vector<double>& f = matrix->array;
    font.matrix = QTransform(f[0] * kUnitsPerSize, f[1] * kUnitsPerSize, f[2] * kUnitsPerSize,
        f[3] * kUnitsPerSize, f[4], f[5]);
    if (!std::isfinite(font.matrix.determinant()))
        return fail(currentToken_, "undefinedresult");
    const std::vector<QByteArray>& names = encoding->names->names;
    const std::vector<QByteArray> own = ownEncodingOf(font.name);
    if (own.size() != 256)
        return fail(currentToken_, "invalidfont");
    auto faces = std::make_shared<std::array<QByteArray, 256>>();
    bool reencoded = false;
    for (std::size_t code = 0; code < 256; ++code) {
        if (names[code].isEmpty())
            return fail(currentToken_, "invalidfont"); // a null in the encoding
        if (names[code] == own[code])
            continue;
        (*faces)[code] = PSPaintGlyphs::shared().namedGlyphFace(font.name, names[code]);
        if ((*faces)[code].isEmpty())
            return fail(currentToken_, "limitcheck");
        reencoded = true;
    }
    font.encoding = std::make_shared<const std::vector<QByteArray>>(names);
    if (reencoded)
        font.glyphFaces = std::move(faces);
    fonts_.push_back(std::move(font));
    const int index = int(fonts_.size()) - 1;
    definedFonts_[key] = index;
    stack_.resize(stack_.size() - 2);
    stack_.push_back(fontObject(index));
    return true;
}

} // namespace moldra
