// GraphicViewTyphra: new texts from data, the editing focus, and checking
// the spelling of the page's texts.

#include "canvas/graphic_view_typhra.h"

#include "canvas/create_graphics_change.h"
#include "canvas/flipped_view.h"

#include "framework/font_manager.h"
#include "framework/spelling_panel.h"

#include "graphics/text_graphic.h"

#include "platform/alert.h"
#include "platform/rtf.h"
#include "platform/spell_checker.h"
#include "platform/window.h"

#include <QTextCursor>
#include <QTextEdit>

#include <memory>

namespace moldra {

namespace {

// The pass of checking over the page's texts, shared by every page: the
// text it began with, whether it has not come back to it yet, and the text
// it opened last with the text as it was opened (a visit that changes
// nothing is not recorded).
struct SpellingPass {
    std::weak_ptr<TextGraphic> starting;
    bool notYetBack = false;
    std::weak_ptr<TextGraphic> visited;
    QByteArray visitedAsOpened;
};

SpellingPass& spellingPass()
{
    static SpellingPass pass;
    return pass;
}

// The undo list of the page's window.
Object* documentOf(const GraphicView& view)
{
    const Window* w = view.window();
    return w ? w->delegate() : nullptr;
}

void setRecording(const GraphicView& view, bool on)
{
    if (Object* document = documentOf(view))
        document->performAction(on ? "enableChanges:" : "disableChanges:", nullptr);
}

bool insertNewText(GraphicViewTyphra& view, const std::shared_ptr<TextGraphic>& text, bool flush)
{
    const auto change = CreateGraphicsChange::make(&view, text);
    if (change)
        change->startChangeIn(&view);
    view.insertGraphic(text);
    if (flush)
        view.cleanUpDirt(&view);
    if (change)
        change->endChange();
    return true;
}

} // namespace

// ---- New texts ----------------------------------------------------------------------

bool GraphicViewTyphra::newRTFIsRTF(const QByteArray& data, bool isRTF)
{
    auto text = std::make_shared<TextGraphic>();
    // RTF data is read as RTF, not shown as its source.
    if (isRTF && isRTFData(data)) {
        if (!text->initRTFDataIn(data, this))
            return false;
    } else {
        const QString string = QString::fromUtf8(data);
        if (string.isEmpty())
            return false;
        text->initRawRTFInAndKeepIt(string, this, isRTF);
    }
    return insertNewText(*this, text, true);
}

bool GraphicViewTyphra::newText(const QString& string)
{
    if (string.isEmpty())
        return false;
    auto text = std::make_shared<TextGraphic>();
    text->init();
    const Font font = FontManager::shared()->fontForNewText(defaultTextFont());
    text->setTextFont(string, &font);
    return insertNewText(*this, text, false);
}

// ---- The editing focus ----------------------------------------------------------------

bool GraphicViewTyphra::isEditing() const
{
    const FlippedView* view = editView();
    return view && !view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void GraphicViewTyphra::adjustFirstResponderIfNecessary()
{
    Window* w = window();
    if (!w)
        return;
    if (isEditing()) {
        const QList<QWidget*> held = editView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        auto* editor = dynamic_cast<Responder*>(held.front());
        if (editor && w->firstResponder() != editor)
            w->makeFirstResponder(editor);
        return;
    }
    if (w->firstResponder() != this)
        w->makeFirstResponder(this);
}

// ---- Spelling -------------------------------------------------------------------------

int GraphicViewTyphra::spellDocumentTag()
{
    if (spellDocTag_ == 0)
        spellDocTag_ = SpellChecker::shared().uniqueSpellDocumentTag();
    return spellDocTag_;
}

void GraphicViewTyphra::ignoreSpelling(Object* sender)
{
    if (auto* panel = dynamic_cast<SpellingPanel*>(sender))
        SpellChecker::shared().ignoreWordInSpellDocumentWithTag(panel->stringValue(), spellDocumentTag());
}

void GraphicViewTyphra::showGuessPanel(Object*)
{
    SpellingPanel::shared()->orderFront();
}

void GraphicViewTyphra::checkSpelling(Object*)
{
    Window* w = window();
    if (!w)
        return;
    SpellingPass& pass = spellingPass();
    SpellChecker& checker = SpellChecker::shared();
    // Without a dictionary every word would pass: say so and check nothing.
    if (!checker.isAvailable()) {
        SpellingPanel::shared()->updateSpellingPanelWithMisspelledWord(QString());
        runAlert(QStringLiteral("Spelling"), QStringLiteral("No spelling dictionary is installed: nothing was checked."),
            QStringLiteral("OK"));
        return;
    }
    // Each round opens one text; a pass opens each at most three times
    // (from its insertion point, from the start of the pass, once more).
    std::size_t rounds = 3 * glist_.size() + 3;
    while (rounds-- > 0) {
        // 1. The text being edited, from the end of its selection.
        if (auto* editor = dynamic_cast<QTextEdit*>(w->firstResponder())) {
            const QString string = editor->toPlainText();
            const SpellChecker::WordRange word
                = checker.checkSpellingOfStringStartingAt(string, editor->textCursor().selectionEnd(), spellDocumentTag());
            if (word.length > 0) {
                QTextCursor cursor = editor->textCursor();
                cursor.setPosition(int(word.location));
                cursor.setPosition(int(word.location + word.length), QTextCursor::KeepAnchor);
                editor->setTextCursor(cursor);
                SpellingPanel::shared()->updateSpellingPanelWithMisspelledWord(string.mid(word.location, word.length));
                pass.starting.reset();
                pass.notYetBack = false;
                return;
            }
        }
        // 2. Where reading goes on: after the text being edited, else from
        // the top of the page.
        std::shared_ptr<TextGraphic> current;
        for (const GraphicPtr& g : glist_) {
            auto text = std::dynamic_pointer_cast<TextGraphic>(g);
            if (text && text->isBeingEdited()) {
                current = text;
                break;
            }
        }
        float top = 10000.0f, left = 0.0f;
        if (current) {
            if (!pass.starting.lock()) {
                pass.starting = current;
                pass.notYetBack = true;
            }
            top = current->bounds().maxY();
            left = current->bounds().origin.x;
        }
        // 3. The next text in reading order: the highest top below the
        // position (or level with it and further right), the leftmost of
        // equal tops.
        std::shared_ptr<TextGraphic> next;
        float bestTop = 0.0f, bestLeft = 10000.0f;
        for (const GraphicPtr& g : glist_) {
            auto text = std::dynamic_pointer_cast<TextGraphic>(g);
            if (!text)
                continue;
            const float t = text->bounds().maxY(), l = text->bounds().origin.x;
            const bool after = t < top || (t == top && l > left);
            if (after && (t > bestTop || (t == bestTop && l < bestLeft))) {
                next = text;
                bestTop = t;
                bestLeft = l;
            }
        }
        // 4. Leaving the text visited records nothing when it was not
        // changed; opening the next records nothing either.
        std::shared_ptr<TextGraphic> visited = pass.visited.lock();
        const bool unchanged = visited && visited->isBeingEdited()
            && writeRTF(*visited->fieldEditor()->document()) == pass.visitedAsOpened;
        if (unchanged)
            setRecording(*this, false);
        w->makeFirstResponder(this);
        if (unchanged)
            setRecording(*this, true);
        pass.visited.reset();
        if (next) {
            setRecording(*this, false);
            next->editIn(nullptr, this);
            setRecording(*this, true);
            if (next->isBeingEdited()) {
                pass.visited = next;
                pass.visitedAsOpened = writeRTF(*next->fieldEditor()->document());
            }
        }
        // 5.
        const std::shared_ptr<TextGraphic> starting = pass.starting.lock();
        if (next != starting)
            continue;
        if (pass.notYetBack) {
            pass.notYetBack = false;
            continue;
        }
        break;
    }
    // The pass is complete.
    SpellingPanel::shared()->updateSpellingPanelWithMisspelledWord(QString());
    pass.starting.reset();
}

} // namespace moldra
