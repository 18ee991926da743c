#include "graphics/text_graphic.h"

#include "graphics/graphic_roles.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/cursor.h"
#include "platform/ps_context.h"
#include "platform/ps_encoding.h"
#include "platform/ps_written_later.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/rtf_mime_data.h"
#include "platform/string_table.h"
#include "platform/text_postscript.h"
#include "platform/unarchiver.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLoggingCategory>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextGraphic, Graphic, 420)

Q_LOGGING_CATEGORY(lcTextGraphic, "moldra.text")

namespace {

// The shared documents live as long as the program: nothing may destroy
// them after the application object is gone.
QTextDocument* sharedDrawText = nullptr;
QTextDocument* sharedDrawText2 = nullptr;

// The user's font for new texts.
Font userFont()
{
    return defaultTextFont();
}

} // namespace

TextGraphic::TextGraphic()
{
    initClassVars();
}

struct TextGraphic::DrawnLayout {
    std::unique_ptr<QTextDocument> document;
    QByteArray rtf;
    float width = 0;
    float height = 0;
    Qt::Alignment alignment;
    // The whole RTF was read and no line cut.
    bool whole = false;
};

TextGraphic::~TextGraphic() = default;

// ---- Shared documents -------------------------------------------------------

void TextGraphic::initClassVars()
{
    if (sharedDrawText)
        return;
    sharedDrawText = makeRichTextDocument().release();
    sharedDrawText2 = makeRichTextDocument().release();
}

QTextDocument* TextGraphic::drawTextClass()
{
    initClassVars();
    return sharedDrawText;
}

QTextDocument* TextGraphic::drawText2Class()
{
    initClassVars();
    return sharedDrawText2;
}

QTextDocument* TextGraphic::tempText()
{
    static QTextDocument* document = makeRichTextDocument().release();
    return document;
}

QTextDocument* TextGraphic::drawText() const
{
    return drawTextClass();
}

QTextDocument* TextGraphic::drawText2() const
{
    return drawText2Class();
}

// ---- Class questions --------------------------------------------------------

const ClassInfo* TextGraphic::plainGraphic() const
{
    return &staticClassInfo();
}

bool TextGraphic::canInitWithPasteboard(const QMimeData* pasteboard)
{
    return pasteboard && (!rtfOfMimeData(pasteboard).isNull() || pasteboard->hasText());
}

bool TextGraphic::isEditable() const
{
    return true;
}

const GraphicCursor* TextGraphic::cursor() const
{
    return &Cursor::IBeamCursor();
}

// ---- Making and filling -----------------------------------------------------

Graphic* TextGraphic::init()
{
    Graphic::init();
    initClassVars();
    gFlags_.isFramed = 0;
    return this;
}

TextGraphic* TextGraphic::initEmpty()
{
    init();
    finishedWithInit();
    return this;
}

void TextGraphic::finishedWithInit() { }

void TextGraphic::layOutAtWidth(QTextDocument& document, float width)
{
    // A hair wider than the bounds, so that a line as wide as the bounds
    // (a text sized to fit) never breaks because a float rounded down.
    // A document lays its text out again whenever the text changes: at the
    // width it has, it is laid out already.
    const qreal wanted = std::max(0.0f, width) + 0.001;
    if (document.textWidth() != wanted)
        document.setTextWidth(wanted);
}

Font TextGraphic::fontAtStart(const QTextDocument& document)
{
    const QTextBlock first = document.begin();
    const QTextBlock::iterator it = first.begin();
    if (!it.atEnd())
        return fontOfCharFormat(it.fragment().charFormat());
    return fontOfCharFormat(first.charFormat());
}

void TextGraphic::loadInto(QTextDocument& document) const
{
    readRTF(richTextData_, document);
}

bool TextGraphic::cutToLimit(QString& text)
{
    if (text.size() <= kTextCharacterLimit)
        return false;
    text.truncate(kTextCharacterLimit);
    sayCut();
    return true;
}

void TextGraphic::sayCut()
{
    qCWarning(lcTextGraphic, "The text was cut to its first %d characters: a text holds no more.", kTextCharacterLimit);
}

void TextGraphic::takeData(const QByteArray& data)
{
    QTextDocument& document = *drawText2();
    if (isRTFData(data)) {
        setRichTextData(data);
        // The text is laid out as it is read, at the widest a text is made.
        document.clear();
        document.setTextWidth(10000);
        if (readRTF(data, document).cut) {
            // The text keeps what it shows.
            setRichTextData(writeRTF(document));
            sayCut();
        }
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(data);
        if (utf8.hasError())
            text = decodeText(PSEncoding::NextStep, data);
        cutToLimit(text);
        document.clear();
        QTextCursor cursor(&document);
        cursor.insertText(text, charFormatForFont(userFont()));
        setRichTextData(writeRTF(document));
    }
    font_ = fontAtStart(document);
}

TextGraphic* TextGraphic::initFromData(const QByteArray* data)
{
    init();
    if (data) {
        takeData(*data);
        QTextDocument& document = *drawText2();
        // One layout at the widest a text is made gives both sizes: lines
        // break greedily, so at the width of its widest line the text
        // breaks where it broke here and is as tall.
        if (document.textWidth() != 10000)
            document.setTextWidth(10000);
        const float width = float(std::min<qreal>(document.idealWidth(), 10000));
        const float height = float(std::min<qreal>(document.size().height(), 10000));
        if (width <= 0) {
            qCWarning(lcTextGraphic) << "zero width textgraphic!, resizing";
            bounds_.size = Size(400, 300);
        } else {
            bounds_.size = Size(width, height);
        }
        bounds_.origin = Point(0, 0);
        recalcOuterBounds();
    }
    finishedWithInit();
    return this;
}

TextGraphic* TextGraphic::initWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    return initFromData(&data);
}

TextGraphic* TextGraphic::initWithPasteboard(const QMimeData* pasteboard)
{
    const QByteArray rtf = rtfOfMimeData(pasteboard);
    if (!rtf.isNull())
        return initFromData(&rtf);
    if (!pasteboard || !pasteboard->hasText())
        return nullptr;
    QString text = pasteboard->text();
    if (text.isEmpty())
        return nullptr;
    // Pasted text is held as a dropped file's is: laying out more than a
    // text holds would keep the program busy for minutes.
    cutToLimit(text);
    init();
    setTextFontAlignment(text, nullptr, 0);
    return this;
}

Rect TextGraphic::reinitFromData(const QByteArray& data)
{
    takeData(data);
    return extendedBounds();
}

Rect TextGraphic::reinitFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Rect();
    return reinitFromData(file.readAll());
}

Rect TextGraphic::reinitWithPasteboard(const QMimeData* pasteboard)
{
    QByteArray data = rtfOfMimeData(pasteboard);
    if (data.isNull() && pasteboard && pasteboard->hasText())
        data = pasteboard->text().toUtf8();
    if (data.isNull())
        return Rect();
    return reinitFromData(data);
}

TextGraphic* TextGraphic::setTextFontAlignment(const QString& string, const Font* font, int alignment)
{
    const Font f = font && font->isValid() ? *font : userFont();
    const int keptAlignment = alignment == -23 ? textAlignment() : alignment;
    font_ = f;
    if (bounds_.size.width < 2 || bounds_.size.height < 2)
        bounds_.size = Size(400, 125);

    QTextDocument& document = *drawText2();
    document.clear();
    prepareRichTextDocument(document, f);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setAlignment(keptAlignment == 1 ? Qt::AlignRight
            : keptAlignment == 2          ? Qt::AlignHCenter
            : keptAlignment == 3          ? Qt::AlignJustify
                                          : Qt::AlignLeft);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(charFormatForFont(f));
    cursor.insertText(string, charFormatForFont(f));
    setRichTextData(writeRTF(document));

    // The text grows from its origin to fit, never below its size.
    document.setTextWidth(10000);
    const float width = std::max(bounds_.size.width, float(std::min<qreal>(document.idealWidth(), 10000)));
    layOutAtWidth(document, width);
    const float height = std::max(bounds_.size.height, float(std::min<qreal>(document.size().height(), 10000)));
    bounds_.size = Size(width, height);
    recalcOuterBounds();
    return this;
}

TextGraphic* TextGraphic::setTextFont(const QString& string, const Font* font)
{
    return setTextFontAlignment(string, font, -23);
}

TextGraphic* TextGraphic::setTextAlignment(const QString& string, int alignment)
{
    const Font f = font();
    return setTextFontAlignment(string, &f, alignment);
}

void TextGraphic::setString(const QString& string)
{
    const Font f = font();
    setTextFont(string, &f);
}

void TextGraphic::replaceStringKeepingStyle(const QString& string)
{
    if (isEmpty()) {
        setTextAlignment(string, textAlignment());
        return;
    }
    performTextMethod([&string](QTextCursor& all) {
        QTextCursor first(all.document());
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QTextCharFormat format = first.charFormat();
        all.insertText(string, format);
    });
}

// ---- Text -------------------------------------------------------------------

void TextGraphic::setRichTextData(const QByteArray& data)
{
    richTextData_ = data;
    richTextData_.detach();
}

void TextGraphic::restoreRichTextData(const QByteArray& data)
{
    setRichTextData(data);
    font_.reset();
}

QString TextGraphic::stringValue() const
{
    if (isEmpty())
        return QString();
    QTextDocument& document = *drawText2();
    loadInto(document);
    return document.toPlainText();
}

Font TextGraphic::font() const
{
    if (!font_ && !isEmpty()) {
        QTextDocument& document = *tempText();
        loadInto(document);
        font_ = fontAtStart(document);
    }
    return font_.value_or(Font());
}

void TextGraphic::setFont(const Font& font)
{
    font_ = font;
}

float TextGraphic::fontSize() const
{
    return float(font().pointSize());
}

void TextGraphic::changeFont(Object* sender)
{
    const auto* converter = dynamic_cast<const FontConversionRole*>(sender);
    if (!converter)
        return;
    performTextMethod([converter](QTextCursor& all) {
        convertFonts(all, [converter](const Font& f) { return converter->convertFont(f); });
    });
}

void TextGraphic::performTextMethod(const std::function<void(QTextCursor&)>& method)
{
    if (isEmpty())
        return;
    QTextDocument& document = *tempText();
    loadInto(document);
    layOutAtWidth(document, bounds_.size.width);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    method(all);
    font_ = fontAtStart(document);
    setRichTextData(writeRTF(document));
}

void TextGraphic::setTextAlignment(int alignment)
{
    Qt::Alignment qt;
    switch (alignment) {
    case 1: qt = Qt::AlignRight; break;
    case 2: qt = Qt::AlignHCenter; break;
    case 3: qt = Qt::AlignJustify; break;
    default: qt = Qt::AlignLeft; break;
    }
    performTextMethod([qt](QTextCursor& all) {
        QTextBlockFormat format;
        format.setAlignment(qt);
        all.mergeBlockFormat(format);
    });
}

int TextGraphic::textAlignment() const
{
    if (isEmpty())
        return 0;
    QTextDocument& document = *tempText();
    loadInto(document);
    const Qt::Alignment a = document.begin().blockFormat().alignment();
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

void TextGraphic::setTextColor(const Color& color)
{
    const Color rgb = color.usingColorSpace(ColorSpace::CalibratedRGB);
    const QColor qcolor = QColor::fromRgbF(rgb.redComponent(), rgb.greenComponent(), rgb.blueComponent());
    performTextMethod([qcolor](QTextCursor& all) {
        QTextCharFormat format;
        format.setForeground(qcolor);
        all.mergeCharFormat(format);
    });
}

Color TextGraphic::textColor() const
{
    // The colour of the text itself (its first character), which
    // setTextColor gives every character; the graphic's own colour is not
    // the text's.
    if (isEmpty())
        return color_;
    QTextDocument& document = *tempText();
    loadInto(document);
    QTextCursor first(&document);
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = first.charFormat();
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return Color::black();
    const QColor c = format.foreground().color().toRgb();
    return Color::calibratedRGB(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

Color TextGraphic::lineColor() const
{
    return color_;
}

Color TextGraphic::fillColor() const
{
    return color_;
}

void TextGraphic::acceptColorAtPoint(const Color& color, Point p)
{
    if (hit(p))
        setTextColor(color);
}

float TextGraphic::baseline() const
{
    const Font f = font();
    if (!f.isValid())
        return 0;
    return bounds_.origin.y + bounds_.size.height + float(f.ascender());
}

void TextGraphic::moveBaselineTo(const float* baseline)
{
    const Font f = font();
    if (!baseline || !f.isValid())
        return;
    bounds_.origin.y = *baseline - float(f.ascender()) - bounds_.size.height;
    recalcOuterBounds();
}

bool TextGraphic::writeRTFToText(QTextDocument& text) const
{
    QTextCursor cursor(&text);
    cursor.movePosition(QTextCursor::End);
    insertRTF(richTextData_, cursor);
    cursor.insertBlock();
    return true;
}

void TextGraphic::writeRTFToData(QByteArray& data) const
{
    data.append(richTextData_);
}

void TextGraphic::writeASCIIToData(QByteArray& data) const
{
    if (isEmpty())
        return;
    data.append(encodeTextLossy(PSEncoding::NextStep, stringValue()));
    data.append('\n');
}

bool TextGraphic::hasText() const
{
    return true;
}

bool TextGraphic::isOpaque() const
{
    return false;
}

bool TextGraphic::isValid()
{
    return true;
}

bool TextGraphic::isMonoFont() const
{
    return false;
}

bool TextGraphic::isRichText() const
{
    return true;
}

float TextGraphic::rotation() const
{
    return 0;
}

void TextGraphic::setRotation(float)
{
    g2Flags_.rotationSet = 0;
}

void TextGraphic::changeRotation(const float*) { }

bool TextGraphic::useOutline() const
{
    return isFramed();
}

Rect TextGraphic::extendedBounds() const
{
    Rect r = Graphic::extendedBounds();
    if (isFramed()) {
        r.origin.x -= 5;
        r.size.width += 5;
        r.size.height += 5;
    }
    return r;
}

QString TextGraphic::title() const
{
    const QString text = localizedString(QStringLiteral("kestrinLibOperations"), QStringLiteral("Text"));
    if (!link_)
        return text;
    return QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Linked")), text);
}

Object* TextGraphic::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->textInspector() : nullptr;
}

Object* TextGraphic::firstInspector() const
{
    return defaultInspector();
}

void TextGraphic::setGraphicView(GraphicView* view)
{
    graphicView_ = view;
}

void TextGraphic::setLink(ObjectPtr link)
{
    link_ = std::move(link);
    mightBeLinked_ = true;
}

// ---- Drawing ----------------------------------------------------------------

namespace {

// How many of a text's first characters a box of width x height shows, for
// the smallest size among them, when its glyphs advance `advance` of their
// size and its lines are `line` of it high.
double charactersInBox(qreal width, qreal height, double smallestPointSize, double advance, double line)
{
    if (!(smallestPointSize > 0))
        return std::numeric_limits<double>::infinity();
    const double perLine = std::max<qreal>(0, width) / (advance * smallestPointSize) + 2;
    const double lines = std::max<qreal>(0, height) / (line * smallestPointSize) + 2;
    return perLine * lines;
}

// At most: no glyph of the standard fonts advances less than a fifth of its
// size and no line is lower than 0.8 of it.
double charactersShownInBox(qreal width, qreal height, double smallestPointSize)
{
    return charactersInBox(width, height, smallestPointSize, 0.2, 0.8);
}

// What a box of common text shows: half a size a glyph, lines as high as
// the size.
double charactersUsuallyShownInBox(qreal width, qreal height, double smallestPointSize)
{
    return charactersInBox(width, height, smallestPointSize, 0.5, 1.0);
}

// Whether a laid-out document that holds only the first characters of a
// text is laid out, down to its first line that starts below `height`, as
// the whole text would be: two more lines follow that one (the last line,
// which may end inside a word, and the one before it are all that can
// differ from the whole text's).
bool linesFillHeight(const QTextDocument& document, qreal height)
{
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    int seen = 0;
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextLayout* lines = block.layout();
        if (!lines || !block.isVisible())
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        for (int n = lines->lineCount() - 1; n >= 0; --n)
            if (++seen == 3)
                return top + lines->lineAt(n).y() > height;
    }
    return false;
}

// Cuts a laid-out document after its first line that starts below `height`
// (layout coordinates, from the top). Lines past the clip draw nothing, but
// the interpreter still handles every glyph of them, and a text that has
// outgrown its bounds may hold many times what it shows. Lines break
// greedily, so cutting at a line's end leaves every line above where it
// was; the one line kept below the clip takes any ink that reaches up from
// it, and whether it is still justified does not show.
bool cutLinesBelow(QTextDocument& document, qreal height)
{
    // Each block's rectangle lays the text out only up to that block: the
    // lines below the first one past the height are never laid out.
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines || !block.isVisible())
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        for (int n = 0; n < lines->lineCount(); ++n) {
            const QTextLine line = lines->lineAt(n);
            if (top + line.y() <= height)
                continue;
            const int cut = block.position() + line.textStart() + line.textLength();
            if (cut >= document.characterCount() - 1)
                return false;
            const bool undo = document.isUndoRedoEnabled();
            document.setUndoRedoEnabled(false);
            QTextCursor cursor(&document);
            cursor.setPosition(cut);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            document.setUndoRedoEnabled(undo);
            return true;
        }
    }
    return false;
}

} // namespace

bool TextGraphic::draw()
{
    if (fe_ || isEmpty())
        return true;
    PSContext* context = PSContext::current();
    if (!context)
        return true;
    if (isFramed() && DrawStatus != 1)
        drawBorder();

    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    context->writeSequence(PSSequence().op("gsave").real(x).real(y).real(w).real(h).op("rectclip"));
    const QPointF topLeft(x, y + h);
    if (PSWritingLater* later = PSWritingLater::takingPartsOf(*context)) {
        // Laid out where the part is written, in a document of the
        // writer's own, from copies: the graphic's kept layout is this
        // thread's alone.
        later->leave([rtf = richTextData_, w, h, option = drawText()->defaultTextOption(), topLeft](PSContext& into) {
            const std::unique_ptr<QTextDocument> document = makeRichTextDocument();
            document->setUndoRedoEnabled(false);
            layOutForDrawing(*document, rtf, w, h, option);
            drawTextDocument(into, *document, topLeft);
        });
    } else {
        drawTextDocument(*context, laidOutForDrawing(), topLeft);
    }
    context->writeOperator("grestore");

    if (DrawStatus == 1) {
        if (isFramed()) {
            drawBorder();
        } else {
            context->writeSequence(PSSequence()
                    .op("gsave 1 setlinewidth")
                    .real(2.0f / 3.0f)
                    .op("setgray")
                    .real(x)
                    .real(y)
                    .real(w)
                    .real(h)
                    .op("rectstroke grestore"));
        }
    }
    return true;
}

QTextDocument& TextGraphic::laidOutForDrawing() const
{
    // The class's drawing document (a subclass's own) gives the settings;
    // the text is laid out in a document of this graphic's own.
    const QTextDocument& settings = *drawText();
    const Qt::Alignment alignment = settings.defaultTextOption().alignment();
    const float w = bounds_.size.width, h = bounds_.size.height;
    DrawnLayout* kept = drawnLayout_.get();
    if (kept && kept->width == w && kept->height == h && kept->alignment == alignment
        && (kept->rtf.isSharedWith(richTextData_) || kept->rtf == richTextData_))
        return *kept->document;
    if (!kept) {
        drawnLayout_ = std::make_unique<DrawnLayout>();
        kept = drawnLayout_.get();
        kept->document = makeRichTextDocument();
        kept->document->setUndoRedoEnabled(false);
    }
    kept->whole = layOutForDrawing(*kept->document, richTextData_, w, h, settings.defaultTextOption());
    kept->rtf = richTextData_;
    kept->width = w;
    kept->height = h;
    kept->alignment = alignment;
    return *kept->document;
}

bool TextGraphic::layOutForDrawing(QTextDocument& document, const QByteArray& rtf, float w, float h,
    const QTextOption& option)
{
    // Emptied first, the document takes its width and options at no cost
    // and lays the text out once, as it is read.
    document.clear();
    layOutAtWidth(document, w);
    document.setDefaultTextOption(option);
    // A long text is read and laid out only as far as its bounds show it:
    // first what common glyphs fill them with, then twice as much until the
    // lines reach below them, never more than the fewest-glyph bound.
    bool readWhole = false;
    for (double share = 1;; share *= 2) {
        const RTFReadResult read = readRTF(rtf, document, [w, h, share](double smallestPointSize) {
            return std::min(share * charactersUsuallyShownInBox(w, h, smallestPointSize),
                charactersShownInBox(w, h, smallestPointSize));
        });
        layOutAtWidth(document, w);
        readWhole = read.ok && !read.rest && !read.cut;
        // From 4 on the bound is what was read (it is at most 2.5 x 1.25
        // times the common count).
        if (!read.rest || share >= 4 || linesFillHeight(document, h))
            break;
    }
    const bool cut = cutLinesBelow(document, h);
    return readWhole && !cut;
}

const QTextDocument* TextGraphic::wholeTextAsDrawn() const
{
    const DrawnLayout* kept = drawnLayout_.get();
    if (kept && kept->whole && (kept->rtf.isSharedWith(richTextData_) || kept->rtf == richTextData_))
        return kept->document.get();
    return nullptr;
}

void TextGraphic::drawBorder()
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    context->writeSequence(PSSequence().op("gsave").real(lineWidth()).op("setlinewidth"));
    context->setColor(borderColor());
    const Rect& b = bounds_;
    context->writeSequence(PSSequence()
            .real(b.origin.x - 5)
            .real(b.origin.y)
            .real(b.size.width + 5)
            .real(b.size.height + 5)
            .op("rectstroke grestore"));
}

// ---- Archive ----------------------------------------------------------------

void TextGraphic::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    const auto length = static_cast<std::int32_t>(richTextData_.size());
    coder.encodeValuesOfObjCTypes("ic", length, char(mightBeLinked_ ? 1 : 0));
    if (length > 0)
        coder.encodeArrayOfObjCType("c", std::size_t(length), richTextData_.constData());
}

void TextGraphic::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    const int v = coder.versionForClassName("TextGraphic").value_or(0);
    if (v <= 0) {
        // An object of the original platform's older text class, which no
        // class here can read: its name is not registered and the archive
        // fails there. Anything that does read is not that text.
        coder.decodeObject<Object>();
        throw ArchiveError(ArchiveErrorKind::UnexpectedClass, "text graphic of an old layout without RTF",
            coder.offset());
    }
    std::int32_t length = 0;
    char linked = 0;
    if (v >= 400)
        coder.decodeValuesOfObjCTypes("ic", length, linked);
    else
        coder.decodeValuesOfObjCTypes("i", length);
    richTextData_.clear();
    if (length != 0) {
        std::vector<char> bytes;
        coder.decodeArrayOfObjCType("c", coder.checkCount(length, 1), bytes);
        richTextData_ = QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    if (v >= 301 && v <= 399)
        coder.decodeValuesOfObjCTypes("c", linked);
    mightBeLinked_ = v >= 301 && linked != 0;
    if (v <= 319)
        gFlags_.isFramed = 0;
    font_.reset();
    initClassVars();
}

} // namespace moldra
