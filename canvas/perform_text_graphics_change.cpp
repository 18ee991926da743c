/*
 * Runs an operation on one graphic's whole text in a hidden text view that the program shares, and
 * makes it undoable. The graphic's RTF is loaded into the view, the operation edits the document
 * there, and the result is written back. An inner change keeps the document's RTF from before and
 * after; the outer change adopts it and, on undo or redo, repeats the load and write-back around
 * it. Because the view is shared, a graphic must be unloaded before another is loaded.
 */
#include "canvas/perform_text_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "framework/draw_spell_text.h"

#include "graphics/text_graphic.h"

#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/window.h"

#include <QTextCursor>
#include <QTextDocument>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextViewChange, Change, 0)
MOLDRA_DEFINE_CLASS(PerformTextGraphicsChange, Change, 0)

namespace {

// Made on first use and kept for the rest of the program: nothing may
// destroy them after the application object is gone.
DrawSpellText* sharedEditText = nullptr;
Window* sharedEditWindow = nullptr;

void makeShared()
{
    // The window is made in the same call as the text view, so this one test covers both pointers.
    if (sharedEditText)
        return;
    sharedEditText = new DrawSpellText(nullptr);
    sharedEditText->setObjectName(QStringLiteral("EditText"));
    sharedEditText->setAcceptRichText(true);
    // Undo rests on the RTF snapshots, so the document keeps no second history of the loads and
    // edits.
    sharedEditText->setUndoRedoEnabled(false);
    prepareRichTextDocument(*sharedEditText->document());
    sharedEditWindow = new Window();
}

} // namespace

// --- TextViewChange -----------------------------------------------------------------

TextViewChange::TextViewChange(QTextEdit* text, QString name) : text_(text), name_(std::move(name)) { }

TextViewChange::~TextViewChange() = default;

void TextViewChange::saveBeforeChange()
{
    if (text_)
        before_ = writeRTF(*text_->document());
}

void TextViewChange::saveAfterChange()
{
    if (text_)
        after_ = writeRTF(*text_->document());
}

void TextViewChange::undoChange()
{
    // Replaces the whole document, whatever it holds now. The pointer is null once the view is
    // destroyed, and then only the base class's step runs.
    if (text_)
        readRTF(before_, *text_->document());
    Change::undoChange();
}

void TextViewChange::redoChange()
{
    if (text_)
        readRTF(after_, *text_->document());
    Change::redoChange();
}

// --- PerformTextGraphicsChange ------------------------------------------------------

PerformTextGraphicsChange::PerformTextGraphicsChange(std::shared_ptr<TextGraphic> graphic, GraphicView* view)
    : graphic_(std::move(graphic)), graphicView_(view)
{
    makeShared();
}

PerformTextGraphicsChange::~PerformTextGraphicsChange() = default;

QTextEdit* PerformTextGraphicsChange::editText()
{
    makeShared();
    return sharedEditText;
}

Window* PerformTextGraphicsChange::editWindow()
{
    makeShared();
    return sharedEditWindow;
}

QString PerformTextGraphicsChange::changeName() const
{
    return textChange_ ? textChange_->changeName() : QString();
}

bool PerformTextGraphicsChange::incorporateChange(const std::shared_ptr<Change>& change)
{
    // Null or a second change is refused, so a replay runs one text change at most.
    if (textChange_ || !change)
        return false;
    textChange_ = change;
    return true;
}

void PerformTextGraphicsChange::loadGraphic()
{
    QTextEdit* text = editText();
    if (!graphic_)
        return;
    readRTF(graphic_->richTextData(), *text->document());
    const Rect b = graphic_->bounds();
    text->document()->setTextWidth(b.size.width + 0.001);
    if (graphicView_)
        editWindow()->setNextResponder(graphicView_.data());
    text->selectAll();
}

void PerformTextGraphicsChange::unloadGraphic()
{
    QTextEdit* text = editText();
    // Cleared before the test for a graphic, so the shared window does not go on pointing at a
    // canvas.
    editWindow()->setNextResponder(nullptr);
    // A new cursor stands at position 0 with nothing selected, which drops the selection made by
    // the load.
    QTextCursor start(text->document());
    text->setTextCursor(start);
    if (!graphic_)
        return;
    graphic_->setFont(TextGraphic::fontAtStart(*text->document()));
    graphic_->setRichTextData(writeRTF(*text->document()));
}

void PerformTextGraphicsChange::replay(bool undo)
{
    loadGraphic();
    if (textChange_) {
        if (undo)
            textChange_->undoChange();
        else
            textChange_->redoChange();
    }
    unloadGraphic();
    if (graphic_ && graphicView_) {
        graphicView_->cache(graphic_->extendedBounds());
        flushCanvasWindow(graphicView_.data());
    }
}

void PerformTextGraphicsChange::undoChange()
{
    replay(true);
    Change::undoChange();
}

void PerformTextGraphicsChange::redoChange()
{
    replay(false);
    Change::redoChange();
}

void performTextGraphicsChange(GraphicView* view, const std::shared_ptr<TextGraphic>& graphic, const QString& name,
    const std::function<void(QTextEdit&)>& operation)
{
    if (!graphic || graphic->isEmpty())
        return;
    const auto change = std::make_shared<PerformTextGraphicsChange>(graphic, view);
    change->startChangeIn(view);
    // Loading comes before the text change starts, so that its first snapshot is this graphic's
    // text and not what the previous use left in the view. The text change then ends before the
    // unload.
    change->loadGraphic();
    QTextEdit* text = PerformTextGraphicsChange::editText();
    const auto textChange = std::make_shared<TextViewChange>(text, name);
    textChange->startChangeIn(view);
    operation(*text);
    textChange->endChange();
    change->unloadGraphic();
    change->endChange();
    if (view) {
        view->cache(graphic->extendedBounds());
        flushCanvasWindow(view);
    }
}

} // namespace moldra
