// TextGraphic: editing in place. The window's field editor is lent to the
// text, placed over it in the canvas's editing view, and laid out as the
// drawing lays the text out (in points, at the canvas's zoom), so the lines
// typed are the lines drawn.
#include "graphics/text_graphic.h"

#include "graphics/page_canvas_role.h"
#include "graphics/paragraph_editing_role.h"

#include "framework/draw_spell_text.h"
#include "framework/font_manager.h"

#include "platform/assertion.h"
#include "platform/event.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/window.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace moldra {

namespace {

// The document of the window that holds a canvas: it keeps the undo list.
Object* documentOf(Window* window)
{
    return window ? window->delegate() : nullptr;
}

// Recording stays off for the lifetime of one of these (nested as the undo
// list nests it), however the scope is left.
class DocumentChangesDisabled {
public:
    DocumentChangesDisabled(Object* document, Object* sender) : document_(document), sender_(sender)
    {
        if (document_)
            document_->performAction("disableChanges:", sender_);
    }
    ~DocumentChangesDisabled()
    {
        if (document_)
            document_->performAction("enableChanges:", sender_);
    }
    DocumentChangesDisabled(const DocumentChangesDisabled&) = delete;
    DocumentChangesDisabled& operator=(const DocumentChangesDisabled&) = delete;

private:
    Object* document_;
    Object* sender_;
};

// Up the canvas's responder chain, then to the window's delegate (the
// document), which the chain itself does not reach.
void askAlongChain(Responder* from, Window* window, std::string_view action, Object* argument)
{
    if (from && from->tryToPerform(action, argument))
        return;
    if (Object* document = documentOf(window); document && document->respondsToAction(action))
        document->performAction(action, argument);
}

Rect rectOfWidget(const QRect& r)
{
    return Rect(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

// A page length shown as whole editor pixels: the page length itself while
// the editor still shows that many pixels, else the pixels at the zoom.
float lengthFromPixels(float pageLength, int pixels, float zoom)
{
    if (std::lround(pageLength * zoom) == pixels)
        return pageLength;
    return float(pixels) / zoom;
}

} // namespace

ParagraphEditingCanvasRole* TextGraphic::editingCanvas() const
{
    return graphicView_ ? paragraphEditingCanvas(graphicView_) : nullptr;
}

bool TextGraphic::editIn(const Event* event, GraphicView* view)
{
    // A linked text shows another document's selection.
    if (link_)
        return false;
    ParagraphEditingCanvasRole* canvas = view ? paragraphEditingCanvas(view) : nullptr;
    if (!canvas)
        return false;
    graphicView_ = view;
    editView_ = canvas->textEditingView();
    std::shared_ptr<Graphic> self = canvas->graphicOnPage(this);
    if (!self)
        self = std::dynamic_pointer_cast<Graphic>(weak_from_this().lock());
    if (!self)
        return false;
    canvas->recordStartEditing(self, typeOfGraphic(), [this, event] {
        prepareFieldEditor();
        if (!event || !fe_)
            return;
        // The click places the insertion point where it fell.
        const Point inView = event->locationIn(fe_->viewport());
        fe_->setTextCursor(fe_->cursorForPosition(QPoint(int(std::lround(inView.x)), int(std::lround(inView.y)))));
    });
    return true;
}

namespace {

// A paragraph text's RTF and bounds, and its link record with the links it
// kept outside the editor: ending the editing writes the edited links into
// that record, so undo must give back those the text had.
struct ParagraphTextState final : EditedTextState {
    QByteArray rtf;
    Rect bounds;
    std::shared_ptr<HTMLRecord> record;
    std::shared_ptr<const TextGraphic::LinkRecordList> links;
};

} // namespace

std::shared_ptr<const EditedTextState> TextGraphic::editedTextState() const
{
    auto state = std::make_shared<ParagraphTextState>();
    state->rtf = richTextData_;
    state->bounds = bounds_;
    state->record = htmlRecord();
    state->links = copyOfLinkRecords();
    return state;
}

void TextGraphic::restoreEditedTextState(const EditedTextState& state)
{
    const auto* text = dynamic_cast<const ParagraphTextState*>(&state);
    if (!text)
        return;
    restoreRichTextData(text->rtf);
    restoreLinkRecords(text->record, text->links);
    bounds_ = text->bounds;
    recalcOuterBounds();
}

void TextGraphic::prepareFieldEditor()
{
    ParagraphEditingCanvasRole* canvas = editingCanvas();
    if (!canvas || !editView_)
        return;
    Responder* canvasResponder = canvas->canvasResponder();
    Window* w = canvasResponder ? canvasResponder->window() : nullptr;
    if (!w)
        return;
    const std::shared_ptr<Object> self = weak_from_this().lock();
    const Font f = FontManager::shared()->fontForNewText(defaultTextFont());
    DocumentChangesDisabled disabled(documentOf(w), this);
    // The window's editor, taken from any other text that still has it.
    w->endEditingFor(this);
    auto* editor = dynamic_cast<DrawSpellText*>(w->fieldEditor(true, this));
    if (!editor)
        return;
    rememberStateAsEditingBegins();
    if (FieldEditorDelegate* other = editor->fieldDelegate(); other && other != this)
        other->textDidEndEditing(*editor);
    fe_ = editor;
    if (isSelected())
        canvas->takeOutOfSelection(*this);
    editor->setUpForEditingInPlace();
    editor->setAcceptRichText(!isMonoFont());
    const float zoom = canvas->zoom();
    editingZoom_ = float(prepareRichTextDocumentAtZoom(*editor->document(), zoom, f));
    // The text may grow to the page's right edge and, keeping its top,
    // down to the page's bottom edge.
    const PageCanvasRole* page = pageCanvas(graphicView_);
    const Rect vb = page ? page->bounds() : Rect();
    const Size maxSize((vb.maxX() - bounds_.origin.x) * zoom, (bounds_.maxY() - vb.origin.y) * zoom);
    // A text just placed by a click.
    if (bounds_.size.width == 0 && bounds_.size.height == 0) {
        const float size = float(f.pointSize());
        bounds_.origin.y -= std::floor(size / 2);
        bounds_.size = Size(5, size);
        recalcOuterBounds();
    }
    const QRectF frame = canvas->widgetRectFromPage(bounds_);
    editor->setParent(editView_);
    editor->setMinSize(Size(bounds_.size.width * zoom, bounds_.size.height * zoom));
    editor->setMaxSize(maxSize);
    editor->setGeometry(frame.toAlignedRect().x(), frame.toAlignedRect().y(),
        std::max(1, int(std::lround(frame.width()))), std::max(1, int(std::lround(frame.height()))));
    editor->setVerticallyResizable(true);
    lastEditingFrame_ = Rect();
    QTextDocument& text = *editor->document();
    if (!isEmpty()) {
        // Lines wrap at the text's width, exactly as drawn.
        editorGrowsSideways_ = false;
        editor->setHorizontallyResizable(false);
        editor->setContainerWidth((bounds_.size.width + 0.001) * zoom);
        readRTF(richTextData_, text);
        insertLinksIntoEditingText(text);
    } else {
        // A new text grows to the right up to the page's edge.
        editorGrowsSideways_ = true;
        editor->setHorizontallyResizable(true);
        editor->setContainerWidth(std::max(1.0f, maxSize.width));
        text.clear();
        QTextCursor cursor(&text);
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignLeft);
        cursor.setBlockFormat(block);
        QTextCharFormat typing = charFormatForFont(f);
        typing.setForeground(Qt::black);
        typing.setFontUnderline(false);
        typing.setVerticalAlignment(QTextCharFormat::AlignNormal);
        cursor.setBlockCharFormat(typing);
        editor->setCurrentCharFormat(typing);
    }
    // The hook runs once the text is in, so what it sets applies to it (an
    // address block's alignment).
    initializeFieldEditor(*editor);
    editor->setFieldDelegate(self);
    editor->show();
    editor->sizeToFit();
    canvas->editingViewChanged();
    w->makeFirstResponder(editor);
    editor->setFocus(Qt::OtherFocusReason);
    askAlongChain(canvasResponder, w, "showTextRuler:", editor);
    QTextCursor start(&text);
    editor->setTextCursor(start);
    lastEditingFrame_ = rectOfWidget(editor->geometry());
    // The editor shows the only copy of the text.
    if (PageCanvasRole* page = pageCanvas(graphicView_))
        page->cacheAndUpdateLinks(extendedBounds(), true);
    canvas->flushCanvasWindow();
}


void TextGraphic::editorFrameChanged(QTextEdit& editor)
{
    if (&editor != fe_.data())
        return;
    const Rect n = rectOfWidget(editor.geometry());
    const Rect l = lastEditingFrame_;
    if (!(l.size.width == 0 && l.size.height == 0 && l.origin.x == 0 && l.origin.y == 0)) {
        if (l.size.width > n.size.width)
            updateEditingViewRect(Rect(n.origin.x + n.size.width, l.origin.y, l.size.width, l.size.height));
        if (l.size.height > n.size.height)
            updateEditingViewRect(Rect(l.origin.x, n.origin.y + n.size.height, l.size.width, l.size.height));
    }
    lastEditingFrame_ = n;
    if (ParagraphEditingCanvasRole* canvas = editingCanvas())
        canvas->editingViewChanged();
}

void TextGraphic::updateEditingViewRect(const Rect& rect)
{
    ParagraphEditingCanvasRole* canvas = editingCanvas();
    PageCanvasRole* page = pageCanvas(graphicView_);
    if (!canvas || !page)
        return;
    page->drawRect(canvas->pageRectFromWidget(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height)));
    canvas->flushCanvasWindow();
}

Rect TextGraphic::boundsFromEditorFrame(const Rect& old) const
{
    const QRect frame = fe_->geometry();
    const float zoom = editingZoom_ > 0 ? editingZoom_ : 1;
    const float width = editorGrowsSideways_ ? lengthFromPixels(old.size.width, frame.width(), zoom) : old.size.width;
    const float height = lengthFromPixels(old.size.height, frame.height(), zoom);
    // The text keeps its left and top edges.
    return Rect(old.origin.x, old.maxY() - height, width, height);
}

void TextGraphic::resignFieldEditor()
{
    if (!fe_)
        return;
    QTextEdit* editor = fe_.data();
    ParagraphEditingCanvasRole* canvas = editingCanvas();
    Responder* canvasResponder = canvas ? canvas->canvasResponder() : nullptr;
    Window* w = canvasResponder ? canvasResponder->window() : nullptr;
    DocumentChangesDisabled disabled(documentOf(w), this);
    richTextData_.clear();
    if (editor->parentWidget() != editView_.data())
        handleFailure("resignFieldEditor", this, "TextGraphic", QStringLiteral("Fault in Text Graphic: Code 2"));
    if (!editView_ || !canvasResponder || editView_->parentWidget() != dynamic_cast<QWidget*>(canvasResponder))
        handleFailure("resignFieldEditor", this, "TextGraphic", QStringLiteral("Fault in Text Graphic: Code 3"));
    Rect redraw = extendedBounds();
    QTextDocument& text = *editor->document();
    if (!text.isEmpty()) {
        setRichTextData(writeRTF(text));
        retrieveLinksListFromText(text);
        bounds_ = boundsFromEditorFrame(bounds_);
        recalcOuterBounds();
        redraw = unionRect(extendedBounds(), redraw);
    }
    askAlongChain(canvasResponder, w, "hideRuler:", nullptr);
    editor->hide();
    editor->setParent(nullptr);
    if (auto* spell = dynamic_cast<DrawSpellText*>(editor)) {
        spell->setFieldDelegate(nullptr);
        spell->clearContainerWidth();
    }
    font_ = fontAtStart(text);
    if (isEmpty())
        font_ = fontOfCharFormat(editor->currentCharFormat());
    text.clear();
    editor->setTextCursor(QTextCursor(&text));
    fe_ = nullptr;
    if (w && w->firstResponder() == dynamic_cast<Responder*>(editor))
        w->makeFirstResponder(canvasResponder);
    canvas->editingViewChanged();
    if (PageCanvasRole* page = pageCanvas(graphicView_))
        page->cacheAndUpdateLinks(redraw, true);
    canvas->flushCanvasWindow();
}

void TextGraphic::textDidEndEditing(QTextEdit& editor)
{
    if (&editor != fe_.data())
        handleFailure("textDidEndEditing:", this, "TextGraphic", QStringLiteral("Fault in Text Graphic: Code 1"));
    ParagraphEditingCanvasRole* canvas = editingCanvas();
    std::shared_ptr<Graphic> self = canvas ? canvas->graphicOnPage(this) : nullptr;
    if (!self)
        self = std::dynamic_pointer_cast<Graphic>(weak_from_this().lock());
    if (!canvas || !self) {
        resignFieldEditor();
        return;
    }
    // The record keeps the graphic alive off the page.
    canvas->recordEndEditing(self, typeOfGraphic(), [this, canvas, self] {
        resignFieldEditor();
        if (isEmpty())
            canvas->removeGraphic(self);
    });
}

} // namespace moldra
