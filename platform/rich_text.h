// Rich text: a QTextDocument is the model and the layout engine of every
// text of the program, laid out in points.
//
// A document made (or prepared) here lays out with one pixel per point: its
// layout measures on a device of 72 dots an inch, with the fonts' design
// metrics (no hinting, no rounding of advances) and without shaping, so that
// each character advances by its width in the font's metrics, as `show` in
// the PostScript server advances. The PostScript of a laid-out document
// (platform/text_postscript.h) places every glyph where this layout put it;
// an editor that shows the same document shows the same lines.
//
// Characters carry one of the 35 standard PostScript fonts: the font's name
// is kept in a property of the character format beside the QFont of its URW
// face, so the name never has to be guessed back from Qt's family names.
// A text link is another property of the character format, the link text
// (an HREF, or "LOCAL <page>") over its characters.
#pragma once

#include "platform/font_metrics.h"

#include <QColor>
#include <QPaintDevice>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

// The name of the text-link attribute, as other code and the pasteboard
// know it.
inline constexpr char kTextLinkAttributeName[] = "KNTextLink";

enum RichTextProperty : int {
    FontNameProperty = QTextFormat::UserProperty + 0x4d00, // QString: the PostScript font name
    TextLinkProperty,                                       // QString: the link text
};

// The font a text has where nothing else is said: Helvetica at 12 points.
Font defaultTextFont();

// The device documents lay out on (72 dots an inch), for font metrics
// that must agree with their layout.
QPaintDevice* pointLayoutDevice();

// A new empty document laid out in points, with the default font.
std::unique_ptr<QTextDocument> makeRichTextDocument();
// Makes a document lay out in points (see above) with no margin around its
// text, and gives it `font` as its default font. Run once on any document
// that is laid out or edited for drawing.
void prepareRichTextDocument(QTextDocument& document, const Font& font = defaultTextFont());
// The same for an editor that shows the text at a zoom: it lays out on a
// device of 72 x zoom dots an inch (rounded to whole dots, as Qt measures
// devices), so its pixels are the zoomed page's and its lines break where
// the drawing's do. Answers the scale it got (dots / 72).
double prepareRichTextDocumentAtZoom(QTextDocument& document, double zoom, const Font& font = defaultTextFont());

// Lengths of paragraphs. A document's margins and indents are in its
// layout's dots: points x the dots per point of the device it lays out on
// (1 for drawing, the zoom for an editor), as Qt lays them out unscaled.
// RTF read into a document is scaled so and written back unscaled, so the
// RTF never depends on the zoom.
double paragraphLengthScale(const QTextDocument& document);
// A paragraph's tab stops in points from its left edge, where RTF counts
// them, whatever its indents. Qt counts a tab stop from the start of each
// line (after the margin, and the first line's indent on the first line) and
// scales it by the device's dots over the screen's reference resolution; the
// block format keeps the position that lands each stop at its points (x the
// zoom) on the paragraph's first line, so only the later lines of a paragraph
// with a first-line indent find their stops shifted by that indent.
QList<QTextOption::Tab> tabStopsInPoints(const QTextBlockFormat& format, double lengthScale);
// Sets them; the format's margins and indent must be set first.
void setTabStopsInPoints(QTextBlockFormat& format, const QList<QTextOption::Tab>& stops, double lengthScale);

// Character formats and fonts.
QTextCharFormat charFormatForFont(const Font& font);
void setCharFormatFont(QTextCharFormat& format, const Font& font);
// The font of a character format: its PostScript name and point size; the
// default font where the format names none, Helvetica where it names a
// font that is none of the 35, 12 points where its size is not usable.
Font fontOfCharFormat(const QTextCharFormat& format);

// The link text of a character format; empty for none.
QString textLinkOf(const QTextCharFormat& format);
// An empty link text removes the link.
void setTextLink(QTextCharFormat& format, const QString& link);

// A text link over a stretch of characters.
struct TextLinkRange {
    int start = 0;  // counted from the start of the stretch asked for
    int length = 0;
    QString link;
    bool operator==(const TextLinkRange&) const = default;
};
// Puts a link over characters of the document. Links come from archives and
// other programs: the range is clamped to the text, and an empty range or
// an empty link changes nothing. Answers whether anything was linked.
bool applyTextLink(QTextDocument& document, qint64 start, qint64 length, const QString& link);
// The links over the characters from `from` on for `length` characters,
// each as long as the characters carrying the same link text; characters
// with an empty link text carry none.
std::vector<TextLinkRange> textLinksInRange(const QTextDocument& document, int from, int length);

// Font sizes a document accepts: anything outside is clamped into it.
inline constexpr double kMinimumFontSize = 1.0;
inline constexpr double kMaximumFontSize = 1000.0;
double clampedFontSize(double size);

// The standard font of the same family with the given traits (bold:
// Bold or Demi faces; italic: Italic or Oblique faces), at the same size;
// the font itself when its family has no such face.
Font fontWithTraits(const Font& font, bool bold, bool italic);
bool isBoldFont(const Font& font);
bool isItalicFont(const Font& font);

// Taken by whatever converts fonts for a change of font (the font panel):
// each run's font goes through convertFont.
class FontConversionRole {
public:
    virtual ~FontConversionRole() = default;
    virtual Font convertFont(const Font& font) const = 0;
};

// Gives every run of the cursor's selection the font `convert` makes of
// its own; runs keep their other attributes.
void convertFonts(QTextCursor& selection, const std::function<Font(const Font&)>& convert);

// Kinds of font families, as rich text from elsewhere classes its fonts.
enum class FontFamilyClass { Unknown, Roman, Swiss, Modern, Script, Decorative, Technical };

// One of the 35 standard fonts for a font named elsewhere: the name itself
// when it is a standard PostScript name; else the standard family closest to
// the family named ("Arial" is Helvetica, "Times New Roman" Times, "Courier
// New" Courier, ...), with the traits the name shows ("Arial-BoldMT" is
// bold); else the family that the family class suggests (roman: Times,
// modern: Courier, anything else: Helvetica). The traits asked for are
// added to those of the name.
Font standardFontForForeignName(QStringView name, FontFamilyClass familyClass, bool bold, bool italic, double size);

} // namespace moldra
