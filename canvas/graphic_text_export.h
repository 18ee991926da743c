// One graphic's text, as the page's text export writes it: a paragraph text
// with its runs, other text (Super Text, a group's texts) as it reads; a
// graphic without text adds nothing.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace moldra {

class Graphic;

void writeGraphicRTFToText(Graphic& graphic, QTextDocument& text);
void appendGraphicASCIIToData(Graphic& graphic, QByteArray& data);

} // namespace moldra
