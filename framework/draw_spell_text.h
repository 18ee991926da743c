// The text editor every document window edits in place with (its field
// editor). It answers the spelling commands itself only to hand them on to
// the document's canvas, which checks the text graphics of its page with the
// spell checker: "checkSpelling:" and "ignoreSpelling:" go, with the same
// sender, to the view of the delegate of the editor's window.
//
// In place, the editor is lent to one object at a time, its delegate (a
// text graphic): the delegate hears when the editor resigns first responder
// (editing ends) and when its frame changes. The editor sizes itself to its
// text between a minimum and a maximum size, growing to the right only when
// it is resizable horizontally, and downwards when it is resizable
// vertically; its text wraps at the container width, which follows the
// editor's width or stays fixed.
//
// The editor forwards the find commands to the shared find panel, tells its
// delegate when its selection changes, carries the links of copied text on
// the pasteboard beside the text (the delegate writes and reads them), and
// hands dropped addresses, files and colours to the delegate.
//
// Made only with a parent widget, never by name: it is a widget.
#pragma once

#include "platform/geometry.h"
#include "platform/responder.h"

#include <QByteArray>
#include <QPointer>
#include <QTextEdit>

#include <memory>

class QMimeData;

namespace moldra {

class TextRuler;

// What the object an editor is lent to hears of it.
class FieldEditorDelegate {
public:
    virtual ~FieldEditorDelegate() = default;
    // The editor resigned first responder: editing ends.
    virtual void textDidEndEditing(QTextEdit& editor) = 0;
    // The editor's frame changed while it was placed.
    virtual void editorFrameChanged(QTextEdit& editor) = 0;
    // The editor's selection changed (or the editor was just lent): the
    // text-link inspector follows it.
    virtual void selectionChanged(QTextEdit& editor) { (void)editor; }

    // ---- Links travelling with the text ----
    // The pasteboard data of the links over characters [from, to) of the
    // editor's text (ranges counted from `from`); empty when there is none.
    virtual QByteArray linkDataForRange(const QTextEdit& editor, int from, int to) const
    {
        (void)editor, (void)from, (void)to;
        return {};
    }
    // Link data read from the pasteboard put over the `length` characters
    // just pasted at `from`.
    virtual void insertPastedLinks(QTextEdit& editor, const QByteArray& data, int from, int length)
    {
        (void)editor, (void)data, (void)from, (void)length;
    }
    // An address, file or colour dragged over the editor: whether the
    // delegate would take it (only over a selection), and taking it.
    virtual bool acceptsLinkDrop(const QTextEdit& editor, const QMimeData& data) const
    {
        (void)editor, (void)data;
        return false;
    }
    virtual bool takeLinkDrop(QTextEdit& editor, const QMimeData& data)
    {
        (void)editor, (void)data;
        return false;
    }
};

// The drags an editor hands to its delegate rather than inserting: web
// addresses, file names and colours.
bool isLinkDrag(const QMimeData& data);
// The private type carrying the links of copied text ("KestrinLinkPBoard").
inline constexpr const char* kTextLinkPboardType = "KestrinLinkPBoard";

class DrawSpellText : public QTextEdit, public Responder {
    MOLDRA_OBJECT(DrawSpellText)
public:
    explicit DrawSpellText(QWidget* parent);
    ~DrawSpellText() override;

    // The model window the editor is shown in, or none. (QWidget::window,
    // the top-level widget, is hidden by this one.)
    Window* window() const override;

    void checkSpelling(Object* sender);
    void ignoreSpelling(Object* sender);
    // The spelling panel's Correct: the selection (the misspelt word the
    // check selected) becomes the sender's correction.
    void changeSpelling(Object* sender);
    // The font manager's change (a FontConversionRole sender) applied to
    // each run of the selection, or to the typing attributes when nothing
    // is selected.
    void changeFont(Object* sender);

    // ---- In place ----
    // The delegate is an Object that takes FieldEditorDelegate; it is held
    // weakly, so a delegate that goes away is simply no longer told.
    void setFieldDelegate(const std::shared_ptr<Object>& delegate);
    FieldEditorDelegate* fieldDelegate() const;
    // Asks the delegate to end editing (once, however often it is asked).
    bool resignFirstResponder() override;

    // Growing with the text (sizes in the editor's pixels).
    void setMinSize(Size size) { minSize_ = size; }
    void setMaxSize(Size size) { maxSize_ = size; }
    Size minSize() const { return minSize_; }
    Size maxSize() const { return maxSize_; }
    void setHorizontallyResizable(bool resizable) { horizontallyResizable_ = resizable; }
    void setVerticallyResizable(bool resizable) { verticallyResizable_ = resizable; }
    bool isHorizontallyResizable() const { return horizontallyResizable_; }
    // The width the text wraps at, exactly (a text's width need not be a
    // whole number of pixels, and its lines must break where the drawing's
    // do).
    void setContainerWidth(double width);
    // Back to wrapping at the editor's own width, as before any width was
    // set (the next text lent the editor may not set one).
    void clearContainerWidth();
    double containerWidth() const { return containerWidth_; }
    // Resizes the editor to its text within its minimum and maximum sizes.
    void sizeToFit();
    // Shows the text as a field editor in place: no frame, no background,
    // no scroll bars, no undo of its own (the document's undo list marks
    // only the beginning and the end of editing).
    void setUpForEditingInPlace();

    // ---- The find panel ----
    // Forwarded to the shared find panel.
    void orderFrontFindPanel(Object* sender);
    void findNext(Object* sender);
    void findPrevious(Object* sender);
    // The selected text becomes the find string; with nothing selected a
    // beep and the find string stays.
    void enterSelection(Object* sender);
    void doFindSelection(Object* sender) { enterSelection(sender); }
    // Scrolls the selection into view.
    void jumpToSelection(Object* sender);
    // The delegate hears of the selection (the inspector follows it).
    void updateInspector();

    // ---- The text ruler ----
    // The ruler stands in the horizontal ruler's place of the scroll view
    // the editor is placed in while rich text is edited, showing and
    // changing the paragraphs of the selection; its state goes with the
    // editor.
    void toggleRuler(Object* sender);
    bool isRulerVisible() const { return rulerVisible_; }
    // The scroll view moved: the ruler follows the text.
    void updateRuler(Object* sender);
    // The ruler while it is shown, or none.
    TextRuler* ruler() const;

protected:
    // Undo and Redo are the document's (the editor keeps no undo of its
    // own): their keys go to the menu.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Rich text from the pasteboard comes as RTF, read by our own reader,
    // so pasted characters keep the fonts the drawing knows; anything else
    // is pasted as plain text in the typing attributes.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    // Addresses, files and colours over a selection go to the delegate;
    // other drags are the editor's own.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The canvas of the editor's window: its delegate's view, or none.
    Object* canvas() const;
    void frameChanged();
    // Qt's editor wraps at whole pixels; the document then gets the exact
    // width again.
    void applyContainerWidth();
    // Puts the ruler into the enclosing scroll view, or takes it out.
    void placeRuler(bool show);
    // Whether a drag is one the delegate takes, and would take now.
    bool isDelegatesDrag(const QMimeData* data, bool* accepted) const;

    std::weak_ptr<Object> delegate_;
    Size minSize_;
    Size maxSize_ { 1e6f, 1e6f };
    double containerWidth_ = 0;
    bool horizontallyResizable_ = false;
    bool verticallyResizable_ = true;
    bool resigning_ = false;
    bool sizing_ = false;
    bool rulerVisible_ = false;
    QPointer<TextRuler> ruler_;
};

} // namespace moldra
