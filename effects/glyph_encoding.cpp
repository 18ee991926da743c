/*
 * Plans how a text is written with one byte per character in a PostScript font. Characters the
 * font's encoding already reaches keep their codes; glyphs outside it are put into unused codes of
 * a re-encoded copy of the font. The bytes and the font selection must come from the same plan,
 * since an added code means its glyph only in that plan's font.
 */
#include "effects/glyph_encoding.h"

#include "platform/logging.h"
#include "platform/ps_encoding.h"

#include <QSet>

#include <array>
#include <utility>
#include <vector>

namespace moldra {

namespace {

// Says once per character that no glyph of the font shows it.
void sayMissingGlyph(const Font& font, char32_t c)
{
    // Holds characters only, so one reported for a font is not reported again for another.
    static QSet<char32_t> said;
    if (said.contains(c))
        return;
    said.insert(c);
    qCWarning(lcGraphics, "Text: %s has no glyph for U+%04X; it is drawn as the font's missing glyph",
        qPrintable(font.fontName()), unsigned(c));
}

} // namespace

std::shared_ptr<const GlyphEncoding> GlyphEncoding::make(const Font& font, const QString& text, bool eightBit)
{
    auto plan = std::make_shared<GlyphEncoding>();
    plan->text = text;
    plan->font = font;
    plan->drawing = font;
    plan->name = font.fontName().toLatin1();
    const PSEncoding encoding = font.encoding();
    const bool symbolic = encoding == PSEncoding::Symbol || encoding == PSEncoding::ZapfDingbats;
    std::array<QByteArray, 256> names;
    for (int code = 0; code < 256; ++code) {
        const QByteArray name = font.glyphNameForCode(static_cast<unsigned char>(code));
        // Slots of .notdef count as empty, which makes them free for added glyphs.
        names[std::size_t(code)] = name == ".notdef" ? QByteArray() : name;
    }
    std::vector<std::pair<int, QByteArray>> added;
    // Starts at 1 because code 0 stands for a missing glyph. It lives outside the loop, as a slot
    // once filled is never freed.
    int nextFree = 1;
    for (char32_t c : text.toUcs4()) {
        // With an invalid font no codes are planned, and bytesOf then gives a question mark for
        // each character.
        if (plan->codes.contains(c) || !font.isValid())
            continue;
        int code = codeForUnicode(encoding, c);
        if (code >= 0 && !names[std::size_t(code)].isEmpty()) {
            plan->codes.insert(c, static_cast<unsigned char>(code));
            continue;
        }
        if (symbolic) {
            // In a symbol font an ordinary letter stands for its key: it takes its NextStep code
            // and shows whatever glyph the font has there.
            const int typed = codeForUnicode(PSEncoding::NextStep, c);
            plan->codes.insert(c, static_cast<unsigned char>(typed < 0 ? 0 : typed));
            continue;
        }
        const QByteArray name = font.glyphNameForCharacter(c);
        if (name.isEmpty() || !ps::isSafeName(name)) {
            sayMissingGlyph(font, c);
            plan->codes.insert(c, 0); // .notdef
            continue;
        }
        code = eightBit ? codeForUnicode(PSEncoding::NextStep, c) : -1;
        // The NextStep code is used only when its slot is empty; otherwise the first free slot is
        // taken. -1 means that all are full.
        if (code <= 0 || !names[std::size_t(code)].isEmpty()) {
            while (nextFree < 256 && !names[std::size_t(nextFree)].isEmpty())
                ++nextFree;
            code = nextFree < 256 ? nextFree : -1;
        }
        if (code < 0) {
            sayMissingGlyph(font, c);
            plan->codes.insert(c, 0);
            continue;
        }
        names[std::size_t(code)] = name;
        added.emplace_back(code, name);
        plan->codes.insert(c, static_cast<unsigned char>(code));
    }
    if (!added.empty()) {
        plan->drawing = font.reencoded(names);
        QByteArray key;
        // Built from codes and names, so the same additions in the same order give the same font
        // name.
        for (const auto& [code, name] : added)
            key += QByteArray::number(code) + name;
        plan->name = plan->name + "-MX" + QByteArray::number(qHash(key), 16);
        PSSequence definition;
        // FID is left out because definefont gives the copy its own, and Encoding is copied so
        // that the changes below do not touch the original font's array.
        definition.literalName(plan->name)
            .literalName(font.fontName().toLatin1())
            .op("findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall")
            .op("/Encoding Encoding 256 array copy def");
        for (const auto& [code, name] : added)
            definition.op("Encoding").integer(code).literalName(name).op("put");
        definition.op("currentdict end definefont pop");
        plan->definition = definition;
    }
    return plan;
}

QByteArray GlyphEncoding::bytesOf(QStringView stretch) const
{
    QByteArray bytes;
    for (char32_t c : stretch.toUcs4()) {
        const auto found = codes.constFind(c);
        bytes.append(found != codes.constEnd() ? char(found.value()) : '?');
    }
    return bytes;
}

PSSequence GlyphEncoding::selection(float size) const
{
    // The definition, if there is one, goes ahead of selectfont, which needs the font to exist.
    PSSequence ps = definition.value_or(PSSequence());
    ps.literalName(name).real(size).op("selectfont");
    return ps;
}

} // namespace moldra
