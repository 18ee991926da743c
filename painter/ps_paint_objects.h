// The values the in-process painter (ps_paint_interpreter.h) keeps on its
// stack and in its dictionaries, and its fonts. Private to the painter's
// sources.
#pragma once

#include "painter/ps_paint_interpreter.h"

#include <QByteArray>
#include <QTransform>

#include <array>
#include <memory>
#include <vector>

namespace moldra {

// An array of names (an encoding vector): shared by every object that
// refers to it, as PostScript arrays are, so that `put` into the copy a
// dictionary holds changes what the dictionary holds. An empty name is a
// null. A font's own encoding is read only.
struct PSPaintNameArray {
    std::vector<QByteArray> names;
    bool readOnly = false;
};

struct PSPaintInterpreter::FontRef {
    // The standard face the glyphs come from.
    QByteArray name;
    QTransform matrix; // glyph space (one unit the font's size 1) to user space
    // A font made by definefont with an encoding of its own: the names of
    // its 256 codes, and for each code the face that draws it, at code 0
    // (PSPaintGlyphs::namedGlyphFace), or empty where the standard face's
    // own code draws the same glyph. Null for a standard font.
    std::shared_ptr<const std::vector<QByteArray>> encoding;
    std::shared_ptr<const std::array<QByteArray, 256>> glyphFaces;

    // The face that draws the code, the code changed to the face's own.
    const QByteArray& faceOf(unsigned char* code) const
    {
        if (glyphFaces && !(*glyphFaces)[*code].isEmpty()) {
            const QByteArray& face = (*glyphFaces)[*code];
            *code = 0;
            return face;
        }
        return name;
    }
};

struct PSPaintInterpreter::Object {
    // A UserPath is a procedure in braces, its tokens in `bytes`, one
    // space apart: it runs as the user path of ufill, ueofill or ustroke,
    // or as a procedure (if, ifelse, loop, pathforall, forall, a name
    // defined as it). A Dict is one of the interpreter's dictionaries, by
    // its index. A Font is a font (fonts_) by its index; as a dictionary it
    // holds the entries fontEntries lists. A NameArray is an array of names.
    enum class Type : char { Number, Boolean, Array, String, Name, Font, UserPath, Dict, NameArray };
    Type type = Type::Number;
    double number = 0;
    std::vector<double> array;
    QByteArray bytes;
    int font = -1; // a Font's index, or a Dict's
    std::shared_ptr<PSPaintNameArray> names;
};

} // namespace moldra
