/*
 * Makes, stores and loads text blocks that have one alignment for the whole block. The blocks
 * share a single QTextDocument: drawText hands it out aligned as the asking block, and a new block
 * is composed in it, then kept as that block's own RTF through setRichTextData. The document is
 * therefore scratch space, holding whatever was put there last.
 */
#include "graphics/address_graphic.h"

#include "graphics/graphic_roles.h"

#include "platform/archiver.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/unarchiver.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QTextDocument>

namespace moldra {

MOLDRA_DEFINE_CLASS(AddressGraphic, TextGraphic, 420)

namespace {

// Made on the first call and kept for the life of the process; release gives up the owning
// pointer, so a caller must not delete the document.
QTextDocument* sharedAddressText()
{
    static QTextDocument* document = makeRichTextDocument().release();
    return document;
}

// 1 gives right and 2 centred; any other number falls back to left, so 7 is drawn like 0.
Qt::Alignment qtAlignment(int align)
{
    return align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

AddressGraphic::AddressGraphic()
{
    sharedAddressText();
}

Graphic* AddressGraphic::init()
{
    sharedAddressText();
    TextGraphic::init();
    interHeight_ = 0;
    return this;
}

bool AddressGraphic::createIn(const Event& event, GraphicView* view)
{
    const bool inside = TextGraphic::createIn(event, view);
    // The fixed width and zero height replace the base class's size even when it answered false;
    // the answer itself is passed on unchanged.
    bounds_.size = Size(175, 0);
    recalcOuterBounds();
    deselect();
    setFramed(false);
    return inside;
}

AddressGraphic* AddressGraphic::newTextInFontXYWHInterHeightAlign(const QString& text, GraphicView*, const Font& font,
    float x, float y, float w, float h, float interHeight, int align)
{
    init();
    font_ = font;
    interHeight_ = interHeight;
    // Has to precede drawText, which aligns the shared document by align_.
    align_ = align;
    QTextDocument& document = *drawText();
    document.clear();
    prepareRichTextDocument(document, font);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(qtAlignment(align));
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    const QTextCharFormat format = charFormatForFont(font);
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    cursor.select(QTextCursor::Document);
    // The text option is only the document's default. Merging the alignment into the selected
    // paragraphs puts it in the text itself, before writeRTF turns that into the stored form.
    QTextBlockFormat block;
    block.setAlignment(qtAlignment(align));
    cursor.mergeBlockFormat(block);
    setRichTextData(writeRTF(document));
    bounds_ = Rect(x, y, w, h);
    recalcOuterBounds();
    return this;
}

AddressGraphic* AddressGraphic::newTextInFontXYWHInterHeight(const QString& text, GraphicView* view,
    const Font& font, float x, float y, float w, float h, float interHeight)
{
    return newTextInFontXYWHInterHeightAlign(text, view, font, x, y, w, h, interHeight, 0);
}

TextGraphic* AddressGraphic::initializeFieldEditor(QTextEdit& editor)
{
    editor.setAlignment(qtAlignment(align_));
    return this;
}

// Const for the block, but it changes the shared document: a pointer obtained through one block
// takes on another block's alignment as soon as that one calls drawText.
QTextDocument* AddressGraphic::drawText() const
{
    QTextDocument* document = sharedAddressText();
    QTextOption option = document->defaultTextOption();
    option.setAlignment(qtAlignment(align_));
    document->setDefaultTextOption(option);
    return document;
}

bool AddressGraphic::isRichText() const
{
    return false;
}

int AddressGraphic::textAlignment() const
{
    return align_;
}

void AddressGraphic::setTextAlignment(int alignment)
{
    align_ = alignment;
}

float AddressGraphic::interHeight() const
{
    return interHeight_;
}

float* AddressGraphic::interHeightPtr()
{
    return &interHeight_;
}

void AddressGraphic::setInterHeight(const float* height)
{
    // Null leaves the height as it was.
    if (height)
        interHeight_ = *height;
}

void AddressGraphic::changeInterHeight(const float* height)
{
    setInterHeight(height);
}

Object* AddressGraphic::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->addressInspector() : nullptr;
}

Object* AddressGraphic::firstInspector() const
{
    return defaultInspector();
}

void AddressGraphic::encodeWithCoder(Archiver& coder) const
{
    TextGraphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", align_);
}

void AddressGraphic::initWithCoder(Unarchiver& coder)
{
    TextGraphic::initWithCoder(coder);
    align_ = 0;
    // An archive with class version 3 or lower, or with none recorded, is taken to hold no
    // alignment, and the block stays left-aligned. The read must match what encodeWithCoder writes
    // after the base class's part.
    if (coder.versionForClassName("AddressGraphic").value_or(0) > 3)
        coder.decodeValuesOfObjCTypes("i", align_);
    // The height is not archived by this class, so a loaded block starts at zero.
    interHeight_ = 0;
    sharedAddressText();
}

} // namespace moldra
