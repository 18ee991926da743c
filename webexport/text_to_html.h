// TextToHTML: the rich text of a text graphic as HTML text for its table
// cell. One walk over the characters writes FONT, B, I, CENTER and A tags
// where the font, colour, alignment or link changes; each font gets a SIZE
// from 1 to 7 and a FACE list of families browsers know; reserved
// characters are escaped, and characters above 127 go out as numeric
// references of their Unicode code points in the default encoding (Greek
// and mathematical characters, dashes and quotes included) or as they are
// in a wider one.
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
    // The address of a link's text ("LOCAL 3" or an address), empty for
    // words written without a link; the text itself when not set.
    std::function<QString(const QString& link)> address;
};

// Where an export writes the pages, for the addresses of links to files,
// and whom it tells of each link it cannot write (a page the document does
// not have, an address a page may not link to): such words are written
// without a link.
struct ExportedLinks {
    QString folder;
    std::function<void(const QString& problem)> leftOut;
};

class TextToHTML {
public:
    // The markup of the whole text.
    static QString HTMLForDocument(const QTextDocument& text, const TextToHTMLSettings& settings);
    // The markup of a text graphic on a page of that record: the record's
    // text and link colours, "HTMLEncoding", links to pages named as the
    // export names them. Empty (after a log line) when its rich text cannot
    // be read.
    static QString HTMLForTextGraphic(const TextGraphic& text, const PageHtmlRecord& record, const DocumentTyphra* document,
        const ExportedLinks& links = {});

    // 1 for up to 10 points, 2 to 12, 3 to 14, 4 to 18, 5 to 24, 6 to 32,
    // 7 above.
    static int htmlFontSizeForPointSize(float size);
    static bool isBold(const Font& font);
    static bool isOblique(const Font& font);
    // The FACE substitutes of the font's family, and the FACE value: the
    // face installed with the program for the font (its metrics), the
    // family, then the substitutes.
    static QString otherFontsForFont(const Font& font);
    static QString faceStringForFont(const Font& font);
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

    QString htmlFor(const TextGraphic& text, const PageHtmlRecord& record, const DocumentTyphra* document,
        const ExportedLinks& links = {});

private:
    std::unique_ptr<QTextDocument> rich_;
    int encoding_;
};

} // namespace moldra
