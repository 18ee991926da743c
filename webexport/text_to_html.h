// TextToHTML: the rich text of a text graphic as HTML text for its table
// cell. One walk over the characters writes FONT, B, I, CENTER and A tags
// where the font, colour, alignment or link changes; each font gets a SIZE
// from 1 to 7 and a FACE list of families browsers know; reserved
// characters are escaped, and characters above 127 go out as numeric
// references in the default encoding (Windows Latin-1 and Symbol numbers
// where the text's 8-bit fonts have them, Unicode's otherwise) or as they
// are in a wider one.
//
// Tags nest properly: a tag closed while tags opened after it are open
// closes those first and opens them again after it; CENTER always encloses
// the others. A run is a link where its characters carry a text link; the
// link's text gives the address (a page of the document through the
// resolver).
#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace moldra {

class DocumentTyphra;
class Font;
class PageHtmlRecord;
class TextGraphic;

struct TextToHTMLSettings {
    // The page's text and link colours as HTML values ("#000000").
    QString textColor = QStringLiteral("#000000");
    QString linkColor = QStringLiteral("#0000FF");
    // The default "HTMLEncoding": 0 to 2 the default 8-bit encoding, 3 to 15
    // a wider one that the file is written in.
    int encoding = 2;
    // The address of a link's text ("LOCAL 3" or an address); the text
    // itself when not set.
    std::function<QString(const QString& link)> address;
};

class TextToHTML {
public:
    // The markup of the whole text.
    static QString HTMLForDocument(const QTextDocument& text, const TextToHTMLSettings& settings);
    // The markup of a text graphic on a page of that record: the record's
    // text and link colours, "HTMLEncoding", links to pages named as the
    // export names them. Empty (after a log line) when its rich text cannot
    // be read.
    static QString HTMLForTextGraphic(const TextGraphic& text, const PageHtmlRecord& record, const DocumentTyphra* document);

    // 1 for up to 10 points, 2 to 12, 3 to 14, 4 to 18, 5 to 24, 6 to 32,
    // 7 above.
    static int htmlFontSizeForPointSize(float size);
    static bool isBold(const Font& font);
    static bool isOblique(const Font& font);
    // The FACE substitutes of the font's family, and the FACE value.
    static QString otherFontsForFont(const Font& font);
    static QString faceStringForFont(const Font& font);
    // The 8-bit code the default encoding writes for a character above 127:
    // itself up to 255, the Windows Latin-1 positions of a few, the Symbol
    // code of a Symbol character; 0 for none (its Unicode number is written
    // instead).
    static int ISOCharForUnichar(char32_t character);
    static bool isSymbol(char32_t character);
};

// The texts of one export converted one after another, as
// TextToHTML::HTMLForTextGraphic converts each: a text laid out whole for
// drawing gives its characters from that layout; the others are read into
// one rich-text document, made and prepared on the first text and read into
// again for every text (making and preparing one cost more than reading a
// paragraph into it); "HTMLEncoding" is looked up once. For one thread.
class TextGraphicsToHTML {
public:
    TextGraphicsToHTML();
    ~TextGraphicsToHTML();
    TextGraphicsToHTML(const TextGraphicsToHTML&) = delete;
    TextGraphicsToHTML& operator=(const TextGraphicsToHTML&) = delete;

    QString htmlFor(const TextGraphic& text, const PageHtmlRecord& record, const DocumentTyphra* document);

private:
    std::unique_ptr<QTextDocument> rich_;
    int encoding_;
};

} // namespace moldra
