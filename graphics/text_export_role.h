// What a graphic with text offers the pasteboard and the groups around it:
// its text appended to data, as plain text or as RTF.
//
// A class takes the role by deriving from it besides its Graphic base (text
// graphics, Super Text, groups); a caller finds it with dynamic_cast and asks
// only graphics that answer hasText.
#pragma once

#include <QByteArray>

namespace moldra {

class TextExportRole {
public:
    virtual ~TextExportRole() = default;

    // Appends the text as plain 8-bit text.
    virtual void writeASCIIToData(QByteArray& data) = 0;
    // Appends the text as RTF; graphics without rich text append nothing.
    virtual void writeRTFToData(QByteArray&) { }
};

} // namespace moldra
