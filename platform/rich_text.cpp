/*
 * Sets up text documents that lay out in points and translates between their Qt formats and the
 * application's fonts, tab stops and links. Preparing a document gives it a cached paint device
 * whose dots per inch stand for the zoom, and paragraphLengthScale reads that factor back. A
 * character format carries its font twice: as Qt properties for the layout and as a font name,
 * from which the font is read again. Trait changes and foreign font names are resolved by
 * searching the standard font table for a face of the right family.
 */
#include "platform/rich_text.h"

#include "platform/font_table.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace moldra {

namespace {

// The device every document lays out on: 72 dots an inch, so that a
// point-size font is as many pixels high as it has points.
QPaintDevice* pointDeviceInstance()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72.009 dpi, which Qt rounds to 72
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// The QFont of a standard font as layout needs it: unhinted, unshaped, so
// advances are the font's own widths.
QFont layoutQFont(const Font& font)
{
    QFont qfont = font.qFont();
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    qfont.setKerning(false);
    return qfont;
}

const StandardFont* entryOf(const Font& font)
{
    return font.standardFont();
}

Font fontFromEntry(const StandardFont& entry, double size)
{
    auto font = Font::fontWithNameSize(QString::fromLatin1(entry.postScriptName), clampedFontSize(size));
    return font ? *font : Font();
}

// The standard family name for a family named elsewhere, or null.
const char* standardFamilyForForeignFamily(const QString& family)
{
    struct Alias {
        const char* foreign;
        const char* standard;
    };
    // Compared without case, blanks or hyphens.
    static const Alias aliases[] = {
        { "helvetica", "Helvetica" },
        { "arial", "Helvetica" },
        { "helveticaneue", "Helvetica" },
        { "nimbussans", "Helvetica" },
        { "liberationsans", "Helvetica" },
        { "geneva", "Helvetica" },
        { "swiss", "Helvetica" },
        { "helveticanarrow", "Helvetica Narrow" },
        { "arialnarrow", "Helvetica Narrow" },
        { "nimbussansnarrow", "Helvetica Narrow" },
        { "times", "Times" },
        { "timesnewroman", "Times" },
        { "timesroman", "Times" },
        { "nimbusroman", "Times" },
        { "liberationserif", "Times" },
        { "newyork", "Times" },
        { "courier", "Courier" },
        { "couriernew", "Courier" },
        { "nimbusmonops", "Courier" },
        { "nimbusmono", "Courier" },
        { "liberationmono", "Courier" },
        { "monaco", "Courier" },
        { "ohlfs", "Courier" },
        { "symbol", "Symbol" },
        { "standardsymbolsps", "Symbol" },
        { "zapfdingbats", "ITC Zapf Dingbats" },
        { "itczapfdingbats", "ITC Zapf Dingbats" },
        { "dingbats", "ITC Zapf Dingbats" },
        { "d050000l", "ITC Zapf Dingbats" },
        { "palatino", "Palatino" },
        { "palatinolinotype", "Palatino" },
        { "bookantiqua", "Palatino" },
        { "p052", "Palatino" },
        { "bookman", "ITC Bookman" },
        { "itcbookman", "ITC Bookman" },
        { "bookmanoldstyle", "ITC Bookman" },
        { "urwbookman", "ITC Bookman" },
        { "newcenturyschoolbook", "New Century Schoolbook" },
        { "newcenturyschlbk", "New Century Schoolbook" },
        { "centuryschoolbook", "New Century Schoolbook" },
        { "c059", "New Century Schoolbook" },
        { "avantgarde", "ITC Avant Garde Gothic" },
        { "itcavantgardegothic", "ITC Avant Garde Gothic" },
        { "urwgothic", "ITC Avant Garde Gothic" },
        { "zapfchancery", "ITC Zapf Chancery" },
        { "itczapfchancery", "ITC Zapf Chancery" },
        { "z003", "ITC Zapf Chancery" },
    };
    // Underscores are dropped as well, so "Times_New-Roman" becomes "timesnewroman". The key must
    // equal an alias as a whole: a style word left in the name finds nothing.
    QString key;
    for (const QChar c : family) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            key.append(c.toLower());
    }
    for (const Alias& alias : aliases) {
        if (key == QLatin1StringView(alias.foreign))
            return alias.standard;
    }
    return nullptr;
}

// The first face of a standard family with the traits, or null.
const StandardFont* faceOfFamily(const char* family, bool bold, bool italic)
{
    // A family without the face asked for (Symbol, the dingbats, the
    // chancery) answers its plainest face.
    const auto plainness = [](const StandardFont& entry) { return (entry.italic ? 10 : 0) + std::abs(entry.weight - 5); };
    // Plainness is the distance from weight 5, plus 10 for an italic face; the lowest wins. An
    // upright face of weight 9 scores 4 and beats an italic one of weight 5, which scores 10. On a
    // tie the earlier entry stays.
    const StandardFont* plainest = nullptr;
    for (const StandardFont& entry : standardFonts()) {
        if (qstrcmp(entry.familyName, family) != 0)
            continue;
        // Weight 7 and up counts as bold. isBoldFont and fontWithTraits test the same limit and
        // must change together with this one.
        if ((entry.weight >= 7) == bold && entry.italic == italic)
            return &entry;
        if (!plainest || plainness(entry) < plainness(*plainest))
            plainest = &entry;
    }
    return plainest;
}

} // namespace

QPaintDevice* pointLayoutDevice()
{
    return pointDeviceInstance();
}

namespace {

// Devices of whole dots an inch, made on first use and kept.
QPaintDevice* deviceOfDots(int dots)
{
    if (dots == 72)
        return pointDeviceInstance();
    // Layouts keep the bare pointer to their device, so entries are not removed; a map's nodes do
    // not move when others are added.
    static std::map<int, QImage> devices;
    auto [it, made] = devices.try_emplace(dots, 1, 1, QImage::Format_ARGB32);
    // A resolution is set once, when its image is made: 144 dots an inch become 5669 dots per
    // metre.
    if (made) {
        // Qt rounds dots per metre back to dots per inch.
        const int perMetre = int(std::lround(dots / 0.0254));
        it->second.setDotsPerMeterX(perMetre);
        it->second.setDotsPerMeterY(perMetre);
    }
    return &it->second;
}

} // namespace

Font defaultTextFont()
{
    static const Font font = *Font::fontWithNameSize(u"Helvetica", 12);
    return font;
}

double clampedFontSize(double size)
{
    // Tested before the clamp, which would let NaN through and turn an infinity into one of the
    // limits.
    if (!std::isfinite(size))
        return defaultTextFont().pointSize();
    return std::clamp(size, kMinimumFontSize, kMaximumFontSize);
}

std::unique_ptr<QTextDocument> makeRichTextDocument()
{
    auto document = std::make_unique<QTextDocument>();
    prepareRichTextDocument(*document);
    return document;
}

void prepareRichTextDocument(QTextDocument& document, const Font& font)
{
    prepareRichTextDocumentAtZoom(document, 1.0, font);
}

double prepareRichTextDocumentAtZoom(QTextDocument& document, double zoom, const Font& font)
{
    // The zoom is rounded to whole dots an inch, so callers must go on with the returned value:
    // 1.5 gives 108 dots and exactly 1.5, but 1.01 gives 73 dots and about 1.0139. A zoom that is
    // not finite counts as 1, and the result stays between 1/72 and 64.
    const int dots = std::clamp(int(std::lround(72.0 * (std::isfinite(zoom) ? zoom : 1.0))), 1, 72 * 64);
    // The layout does not own its device; the devices here are static and outlive the documents in
    // use.
    document.documentLayout()->setPaintDevice(deviceOfDots(dots));
    document.setUseDesignMetrics(true);
    document.setDocumentMargin(0);
    document.setDefaultFont(layoutQFont(font.isValid() ? font : defaultTextFont()));
    return dots / 72.0;
}

double paragraphLengthScale(const QTextDocument& document)
{
    // A device of 108 dots an inch answers 1.5; a layout without a device answers 1.
    const QPaintDevice* device = document.documentLayout()->paintDevice();
    return device ? device->logicalDpiX() / 72.0 : 1.0;
}

namespace {

// Points per tab position: Qt scales tab stops by the device's dots over a
// reference of its own (the primary screen's logical dots an inch), so the
// factor is measured once per screen resolution by laying out a tab.
double pointsPerTabPosition()
{
    static std::mutex guard;
    // No screen has this resolution, so the first call measures. A missing screen counts as 0 and
    // is measured and remembered like any other.
    static double measuredFor = -1;
    static double factor = 0.75;
    // Held through the measurement too, so that a second caller waits for the factor instead of
    // reading it half updated.
    const std::lock_guard<std::mutex> lock(guard);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchY() : 0;
    if (screenDpi == measuredFor)
        return factor;
    constexpr double kProbe = 960;
    QTextDocument probe;
    prepareRichTextDocument(probe);
    QTextCursor cursor(&probe);
    QTextBlockFormat format;
    format.setTabPositions({ QTextOption::Tab(kProbe, QTextOption::LeftTab) });
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("\tx"));
    probe.setTextWidth(4 * kProbe);
    // Asking for the size makes the layout run; before that the block has no lines to read.
    probe.documentLayout()->documentSize();
    const QTextLayout* layout = probe.begin().layout();
    // The x of the character after the tab is where the tab landed. Landing at 720 for a stop set
    // at 960 gives a factor of 0.75.
    const double landed = layout && layout->lineCount() > 0 ? layout->lineAt(0).cursorToX(1) : 0;
    if (landed > 0)
        factor = landed / kProbe;
    // Set even when the probe gave nothing: the previous factor then stays in use until the
    // screen's resolution changes.
    measuredFor = screenDpi;
    return factor;
}

} // namespace

namespace {

// Where the first line of a paragraph starts, in points.
double firstLineStart(const QTextBlockFormat& format, double lengthScale)
{
    // Margin and indent are in the zoomed layout's units, hence the division: a margin of 36 and
    // an indent of 18 at scale 1.5 start the line at 36 points. A scale of zero or less counts as
    // 1.
    return (format.leftMargin() + format.textIndent()) / (lengthScale > 0 ? lengthScale : 1.0);
}

} // namespace

QList<QTextOption::Tab> tabStopsInPoints(const QTextBlockFormat& format, double lengthScale)
{
    QList<QTextOption::Tab> stops = format.tabPositions();
    const double start = firstLineStart(format, lengthScale);
    // Stored positions count from the start of the first line, so that start is added after
    // scaling: with a factor of 0.75 and a start of 36, a stored 96 reads as 108 points.
    for (QTextOption::Tab& stop : stops)
        stop.position = stop.position * pointsPerTabPosition() + start;
    return stops;
}

void setTabStopsInPoints(QTextBlockFormat& format, const QList<QTextOption::Tab>& stops, double lengthScale)
{
    QList<QTextOption::Tab> positions = stops;
    // The reverse of tabStopsInPoints: (108 - 36) / 0.75 is 96 again. The format's margin and
    // indent must be set before its stops, because changing them later moves the points at which
    // the stored positions read back.
    const double start = firstLineStart(format, lengthScale);
    for (QTextOption::Tab& position : positions)
        position.position = (position.position - start) / pointsPerTabPosition();
    // Without stops the property is removed, so the format does not carry an empty list of its
    // own.
    if (positions.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(positions);
}

// Touches font properties only. Colour, link and other attributes of the format stay, and merging
// a fresh format filled here changes nothing but the font of the text.
void setCharFormatFont(QTextCharFormat& format, const Font& requested)
{
    const Font font = requested.isValid() ? requested : defaultTextFont();
    const QFont qfont = layoutQFont(font);
    format.setFontFamilies(qfont.families());
    format.setFontStyleName(qfont.styleName());
    format.setFontPointSize(font.pointSize());
    format.setFontWeight(qfont.weight());
    format.setFontItalic(qfont.italic());
    format.setFontStyleStrategy(qfont.styleStrategy());
    format.setFontHintingPreference(qfont.hintingPreference());
    format.setFontKerning(false);
    // fontOfCharFormat goes by this name, not by the Qt family. Code that changes the family
    // without it leaves the old font to be read back.
    format.setProperty(FontNameProperty, font.fontName());
}

QTextCharFormat charFormatForFont(const Font& font)
{
    QTextCharFormat format;
    setCharFormatFont(format, font);
    return format;
}

Font fontOfCharFormat(const QTextCharFormat& format)
{
    const QString name = format.stringProperty(FontNameProperty);
    double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    // Written as a negation so that NaN is replaced along with missing, zero and negative sizes.
    if (!(size > 0))
        size = defaultTextFont().pointSize();
    size = clampedFontSize(size);
    if (name.isEmpty())
        return *Font::fontWithNameSize(defaultTextFont().fontName(), size);
    // A name that is not found falls through to Helvetica, keeping the size.
    if (auto font = Font::fontWithNameSize(name, size))
        return *font;
    return *Font::fontWithNameSize(u"Helvetica", size);
}

QString textLinkOf(const QTextCharFormat& format)
{
    return format.stringProperty(TextLinkProperty);
}

void setTextLink(QTextCharFormat& format, const QString& link)
{
    if (link.isEmpty())
        format.clearProperty(TextLinkProperty);
    else
        format.setProperty(TextLinkProperty, link);
}

namespace {

// The stretch from `start` for `length` characters cut to [0, size), as
// [from, to); computed without overflow whatever the numbers.
std::pair<qint64, qint64> clampedStretch(qint64 start, qint64 length, qint64 size)
{
    // Nothing to cover answers the empty stretch at the end, so callers need only compare the two
    // bounds.
    if (length <= 0 || start >= size)
        return { size, size };
    const qint64 from = std::max<qint64>(start, 0);
    // With a size of 10, start -3 and length 5 give [0, 2), and start 8 and length 5 give [8, 10).
    // For a start inside the text the length is compared with what remains, since adding the two
    // first could overflow.
    qint64 to;
    if (start < 0)
        to = std::min<qint64>(start + length, size); // start < 0 < length: no overflow
    else
        to = length >= size - start ? size : start + length;
    // A stretch that ends before the text, such as start -5 and length 3, has `to` at -2 here and
    // becomes the empty [0, 0).
    return { from, std::max(to, from) };
}

} // namespace

bool applyTextLink(QTextDocument& document, qint64 start, qint64 length, const QString& link)
{
    const qint64 size = document.characterCount() - 1; // without the last paragraph's end
    const auto [from, to] = clampedStretch(start, length, size);
    // An empty link is refused because it could not remove one: setTextLink would leave the fresh
    // format without the property, and merging such a format takes nothing away.
    if (to <= from || link.isEmpty())
        return false;
    QTextCursor cursor(&document);
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    setTextLink(format, link);
    cursor.mergeCharFormat(format);
    return true;
}

std::vector<TextLinkRange> textLinksInRange(const QTextDocument& document, int from, int length)
{
    std::vector<TextLinkRange> links;
    const auto [first, last] = clampedStretch(from, length, document.characterCount() - 1);
    const int start = int(first);
    const int end = int(last);
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The run is cut to the range, but reported relative to `from` as it was passed: with
            // `from` at 10, a link on characters 12 to 14 has start 2 and length 3.
            const int a = std::max(fragment.position(), start);
            const int b = std::min(fragment.position() + fragment.length(), end);
            const QString link = textLinkOf(fragment.charFormat());
            // The separator between two paragraphs lies in no fragment, so a link that runs across
            // it is reported once for each paragraph.
            if (a >= b || link.isEmpty())
                continue;
            // Runs of one link split by other attributes are one link.
            if (!links.empty() && links.back().link == link && links.back().start + links.back().length == a - from)
                links.back().length += b - a;
            else
                links.push_back({ a - from, b - a, link });
        }
    }
    return links;
}

bool isBoldFont(const Font& font)
{
    const StandardFont* entry = entryOf(font);
    // A font without an entry in the standard table counts as not bold, and likewise as not italic
    // below.
    return entry && entry->weight >= 7;
}

bool isItalicFont(const Font& font)
{
    const StandardFont* entry = entryOf(font);
    return entry && entry->italic;
}

Font fontWithTraits(const Font& font, bool bold, bool italic)
{
    const StandardFont* entry = entryOf(font);
    if (!entry)
        return font;
    const StandardFont* face = faceOfFamily(entry->familyName, bold, italic);
    // faceOfFamily may answer a face without the traits asked for, so they are tested again. A
    // family with no bold face then keeps its font instead of dropping to its plainest face.
    if (!face || face == entry || (face->weight >= 7) != bold || face->italic != italic)
        return font;
    return fontFromEntry(*face, font.pointSize());
}

void convertFonts(QTextCursor& selection, const std::function<Font(const Font&)>& convert)
{
    QTextDocument* document = selection.document();
    if (!document)
        return;
    // Without a selection both ends are equal, no run is collected and the text keeps its fonts.
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    // The runs are collected first: changing a format splits and merges them.
    struct Run {
        int start, end;
        Font font;
    };
    // The collected positions stay valid through the second loop, as it changes formats and never
    // the text.
    std::vector<Run> runs;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                runs.push_back({ start, end, fontOfCharFormat(fragment.charFormat()) });
        }
    }
    QTextCursor cursor(document);
    // Groups the changes into one undo step, however many runs there are.
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        // An invalid font from `convert` becomes the default text font here.
        setCharFormatFont(format, convert(run.font));
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

// Tries the whole name as a standard font, then the family before the hyphen, then the name
// without its style words, and last the family class. "Arial-BoldMT", if not itself a standard
// name, gives the family "Arial", so Helvetica, and the word "bold" picks the bold face.
Font standardFontForForeignName(QStringView name, FontFamilyClass familyClass, bool bold, bool italic, double size)
{
    size = clampedFontSize(size);
    const QString trimmed = name.trimmed().toString();
    if (const StandardFont* entry = findStandardFont(trimmed)) {
        const Font font = fontFromEntry(*entry, size);
        // The flags only add traits: a name that is already a bold face stays bold when `bold` is
        // false.
        return fontWithTraits(font, bold || isBoldFont(font), italic || isItalicFont(font));
    }
    // "Family-Style" or "Family Style": the traits the style words show.
    QString family = trimmed;
    const QString lower = trimmed.toLower();
    const qsizetype dash = trimmed.indexOf(QLatin1Char('-'));
    if (dash > 0)
        family = trimmed.left(dash);
    bool nameBold = false, nameItalic = false;
    // Looked for anywhere in the whole name, so the words count although the family was cut at the
    // hyphen.
    for (const char* word : { "bold", "black", "heavy", "demi", "semibold" }) {
        if (lower.contains(QLatin1StringView(word)))
            nameBold = true;
    }
    for (const char* word : { "italic", "oblique", "slanted" }) {
        if (lower.contains(QLatin1StringView(word)))
            nameItalic = true;
    }
    const char* standardFamily = standardFamilyForForeignFamily(family);
    if (!standardFamily && dash < 0) {
        // Style words written with blanks: try the name without them.
        QString stripped = trimmed;
        for (const char* word : { " Bold", " Italic", " Oblique", " Regular", " Roman" })
            stripped.remove(QLatin1StringView(word), Qt::CaseInsensitive);
        // "Arial Narrow Bold" matches no alias, but "Arial Narrow" leads to Helvetica Narrow; its
        // weight was already noted above.
        standardFamily = standardFamilyForForeignFamily(stripped);
    }
    if (!standardFamily) {
        switch (familyClass) {
        case FontFamilyClass::Roman: standardFamily = "Times"; break;
        case FontFamilyClass::Modern: standardFamily = "Courier"; break;
        default: standardFamily = "Helvetica"; break;
        }
    }
    // Here, unlike in fontWithTraits, a family without the face asked for gives its plainest one:
    // the right family matters more than the traits.
    const StandardFont* face = faceOfFamily(standardFamily, bold || nameBold, italic || nameItalic);
    if (!face)
        return *Font::fontWithNameSize(u"Helvetica", size);
    return fontFromEntry(*face, size);
}

} // namespace moldra
