#include "framework/draw_spell_text.h"

#include "framework/app_roles.h"
#include "framework/ruler_view.h"
#include "framework/spelling_panel.h"
#include "framework/tiled_scroll_view.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/text_ruler.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(DrawSpellText, Responder, 0,
    info.addAction("checkSpelling:", actionOf(&DrawSpellText::checkSpelling));
    info.addAction("ignoreSpelling:", actionOf(&DrawSpellText::ignoreSpelling));
    info.addAction("changeSpelling:", actionOf(&DrawSpellText::changeSpelling));
    info.addAction("toggleRuler:", actionOf(&DrawSpellText::toggleRuler));
    info.addAction("updateRuler", actionOf(&DrawSpellText::updateRuler));
    info.addAction("changeFont:", actionOf(&DrawSpellText::changeFont));)

namespace {

const char* const kRTFTypes[] = { "text/rtf", "application/rtf" };

QByteArray rtfOf(const QMimeData* source)
{
    for (const char* type : kRTFTypes) {
        if (source->hasFormat(QLatin1StringView(type)))
            return source->data(QLatin1StringView(type));
    }
    return {};
}

} // namespace

DrawSpellText::DrawSpellText(QWidget* parent)
    : QTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChanged, this, [this] { sizeToFit(); });
}

DrawSpellText::~DrawSpellText()
{
    // A ruler left in the scroll view would keep its strip with no text.
    placeRuler(false);
    // The window must not keep a first responder that is gone.
    if (Window* shownIn = window(); shownIn && shownIn->firstResponder() == this)
        shownIn->makeFirstResponder(nullptr);
}

Window* DrawSpellText::window() const
{
    return WindowWidget::windowOf(this);
}

Object* DrawSpellText::canvas() const
{
    const Window* shownIn = window();
    auto* document = shownIn ? dynamic_cast<DocumentRole*>(shownIn->delegate()) : nullptr;
    return document ? document->view() : nullptr;
}

void DrawSpellText::checkSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("checkSpelling:", sender);
}

void DrawSpellText::ignoreSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("ignoreSpelling:", sender);
}

void DrawSpellText::changeSpelling(Object* sender)
{
    const auto* panel = dynamic_cast<SpellingPanel*>(sender);
    QTextCursor cursor = textCursor();
    if (!panel || !cursor.hasSelection() || panel->correction().isEmpty())
        return;
    cursor.insertText(panel->correction());
    setTextCursor(cursor);
}

void DrawSpellText::changeFont(Object* sender)
{
    const auto* converter = dynamic_cast<const FontConversionRole*>(sender);
    if (!converter)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        convertFonts(cursor, [converter](const Font& font) { return converter->convertFont(font); });
    } else {
        QTextCharFormat typing = currentCharFormat();
        setCharFormatFont(typing, converter->convertFont(fontOfCharFormat(typing)));
        setCurrentCharFormat(typing);
    }
    sizeToFit();
}

// --- In place ----------------------------------------------------------------------

void DrawSpellText::setFieldDelegate(const std::shared_ptr<Object>& delegate)
{
    delegate_ = delegate;
}

FieldEditorDelegate* DrawSpellText::fieldDelegate() const
{
    return dynamic_cast<FieldEditorDelegate*>(delegate_.lock().get());
}

bool DrawSpellText::resignFirstResponder()
{
    if (resigning_)
        return true;
    const std::shared_ptr<Object> held = delegate_.lock();
    auto* delegate = dynamic_cast<FieldEditorDelegate*>(held.get());
    if (!delegate)
        return true;
    resigning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { resigning_ };
    delegate->textDidEndEditing(*this);
    return true;
}

void DrawSpellText::setContainerWidth(double width)
{
    containerWidth_ = std::max(1.0, width);
    applyContainerWidth();
}

void DrawSpellText::clearContainerWidth()
{
    containerWidth_ = 0;
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void DrawSpellText::applyContainerWidth()
{
    // No width set: the editor wraps as Qt's editor does.
    if (containerWidth_ <= 0)
        return;
    if (lineWrapMode() != QTextEdit::FixedPixelWidth)
        setLineWrapMode(QTextEdit::FixedPixelWidth);
    const int whole = std::max(1, int(std::ceil(containerWidth_)));
    if (lineWrapColumnOrWidth() != whole)
        setLineWrapColumnOrWidth(whole);
    if (document()->textWidth() != containerWidth_)
        document()->setTextWidth(containerWidth_);
}

void DrawSpellText::sizeToFit()
{
    if (sizing_ || !parentWidget())
        return;
    sizing_ = true;
    applyContainerWidth();
    const QTextDocument* text = document();
    double w = width();
    if (horizontallyResizable_) {
        // As wide as the longest line, which wraps at the container width.
        w = std::ceil(text->idealWidth()) + 1;
        w = std::clamp(w, double(minSize_.width), std::max(double(minSize_.width), double(maxSize_.width)));
    }
    double h = height();
    if (verticallyResizable_) {
        h = std::ceil(text->size().height());
        h = std::clamp(h, double(minSize_.height), std::max(double(minSize_.height), double(maxSize_.height)));
    }
    const QSize size(int(std::lround(w)), int(std::lround(h)));
    if (size != this->size())
        resize(size);
    sizing_ = false;
}

void DrawSpellText::setUpForEditingInPlace()
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
}

void DrawSpellText::toggleRuler(Object*)
{
    rulerVisible_ = !rulerVisible_;
    placeRuler(rulerVisible_);
}

void DrawSpellText::updateRuler(Object*)
{
    if (ruler_)
        ruler_->update();
}

TextRuler* DrawSpellText::ruler() const
{
    return rulerVisible_ ? ruler_.data() : nullptr;
}

void DrawSpellText::placeRuler(bool show)
{
    if (!show) {
        if (ruler_)
            if (auto* scroll = dynamic_cast<TiledScrollView*>(ruler_->parentWidget()); scroll && scroll->textRuler() == ruler_)
                scroll->setTextRuler(nullptr);
        return;
    }
    TiledScrollView* scroll = nullptr;
    for (QWidget* up = parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = dynamic_cast<TiledScrollView*>(up);
    // Not placed in a scroll view: nowhere to show it.
    if (!scroll)
        return;
    if (!ruler_)
        ruler_ = new TextRuler(scroll);
    ruler_->setEditor(this);
    if (const auto* client = dynamic_cast<const RulerClientRole*>(canvas()))
        ruler_->setUnits(client->units());
    scroll->setTextRuler(ruler_);
}

void DrawSpellText::frameChanged()
{
    if (!parentWidget())
        return;
    if (FieldEditorDelegate* delegate = fieldDelegate())
        delegate->editorFrameChanged(*this);
}

bool DrawSpellText::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !isUndoRedoEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void DrawSpellText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    applyContainerWidth();
    updateRuler(nullptr);
    frameChanged();
}

void DrawSpellText::moveEvent(QMoveEvent* event)
{
    QTextEdit::moveEvent(event);
    updateRuler(nullptr);
    frameChanged();
}

// --- The pasteboard ------------------------------------------------------------------

bool DrawSpellText::canInsertFromMimeData(const QMimeData* source) const
{
    return source && (!rtfOf(source).isEmpty() || source->hasText());
}

void DrawSpellText::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    QTextCursor cursor = textCursor();
    const QByteArray rtf = rtfOf(source);
    if (acceptRichText() && isRTFData(rtf)) {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertRTF(rtf, cursor);
        cursor.endEditBlock();
    } else if (source->hasText()) {
        cursor.insertText(source->text(), currentCharFormat());
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* DrawSpellText::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return data;
    data->setText(cursor.selection().toPlainText());
    data->setData(QStringLiteral("text/rtf"), writeRTF(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

} // namespace moldra
