// TextGraphic: the paragraph text box of a page, a rectangle of rich text
// kept as RTF and drawn glyph by glyph where the text layout puts it.
//
// No text graphic owns a document: every one draws through the class's one
// shared `drawText` document and converts through `drawText2`, loading its
// RTF into it each time; whole-text changes run on a third (`tempText`).
// Only the RTF is kept per graphic. The text is laid out at the graphic's
// width from its top edge down, and clipped to its bounds as a view clips.
//
// A text is edited where it stands: the window's field editor is lent to it,
// placed over it in the canvas's editing view and loaded with its RTF; when
// editing ends the edited RTF comes back and the editor is taken away. The
// undo list records only the beginning and the end of editing. While the
// text is in the editor its links travel as a character attribute; outside
// it they are link records in the graphic's HTML record (the link operations
// are defined beside that record, in webexport/).
#pragma once

#include "graphics/graphic.h"
#include "graphics/text_editing_role.h"

#include "framework/draw_spell_text.h"

#include "platform/font_metrics.h"
#include "platform/geometry.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QTextOption>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QTextCursor;
class QTextDocument;
class QWidget;

namespace moldra {

class HTMLRecord;
class ParagraphEditingCanvasRole;

class TextGraphic : public Graphic, public FieldEditorDelegate, public InPlaceEditingRole {
    MOLDRA_OBJECT(TextGraphic)
public:
    TextGraphic();
    ~TextGraphic() override;

    // ---- Shared documents ----
    // Makes drawText and drawText2 when they do not exist yet.
    static void initClassVars();
    static QTextDocument* drawTextClass();
    static QTextDocument* drawText2Class();
    // The document this graphic draws through; subclasses may answer
    // their own.
    virtual QTextDocument* drawText() const;
    QTextDocument* drawText2() const;

    // ---- Class questions ----
    const ClassInfo* plainGraphic() const override;
    // A pasteboard offering RTF or a string.
    static bool canInitWithPasteboard(const QMimeData* pasteboard);
    bool isEditable() const override;
    const GraphicCursor* cursor() const override;

    // ---- Making and filling a text ----
    // Graphic::init, then unframed.
    Graphic* init() override;
    TextGraphic* initEmpty();
    virtual void finishedWithInit();
    // A text from RTF or 8-bit text, sized to fit at the origin; without
    // data an empty text.
    TextGraphic* initFromData(const QByteArray* data);
    // None when the file cannot be read.
    TextGraphic* initWithContentsOfFile(const QString& path);
    // RTF, else a non-empty string; none otherwise.
    TextGraphic* initWithPasteboard(const QMimeData* pasteboard);
    // New text in place; answers the extended bounds to redraw.
    Rect reinitFromData(const QByteArray& data);
    Rect reinitFromFile(const QString& path);
    Rect reinitWithPasteboard(const QMimeData* pasteboard);
    // A block 36 points in from the view's left and top edges, as wide as
    // the view less 72, holding the string. (The flag is not used.)
    TextGraphic* initRawRTFInAndKeepIt(const QString& string, GraphicView* view, bool keep);
    // The same block holding RTF data (or 8-bit text), as tall as its text
    // needs below its top edge; none for data that holds no character.
    TextGraphic* initRTFDataIn(const QByteArray& data, GraphicView* view);
    // Alignment -23 keeps the text's own alignment; no font is the user's.
    TextGraphic* setTextFontAlignment(const QString& string, const Font* font, int alignment);
    TextGraphic* setTextFont(const QString& string, const Font* font);
    TextGraphic* setTextAlignment(const QString& string, int alignment);
    void setString(const QString& string);
    // The whole text becomes the string in the characters' own font and
    // colour (those of the first) and the paragraph's alignment; an empty
    // text takes it in its font and alignment.
    void replaceStringKeepingStyle(const QString& string);
    bool createIn(const Event& event, GraphicView* view) override;

    // ---- Text ----
    const QByteArray& richTextData() const { return richTextData_; }
    void setRichTextData(const QByteArray& data);
    // The text as last laid out for drawing, when that read the whole of
    // its current RTF and kept all of it (the bounds showed it all); none
    // otherwise. Saves reading the RTF again for the text's characters.
    const QTextDocument* wholeTextAsDrawn() const;
    // The font of the first character of a document.
    static Font fontAtStart(const QTextDocument& document);
    // The RTF put back as it was (undo): the cached font follows it.
    void restoreRichTextData(const QByteArray& data);
    // The plain string; a null string for an empty text.
    QString stringValue() const override;
    QString string() const override { return stringValue(); }
    Font font() const override;
    // The cached font only; the text keeps its fonts.
    void setFont(const Font& font) override;
    float fontSize() const override;
    // Applies the sender's font conversion (FontConversionRole) to every
    // run of the text.
    void changeFont(Object* sender) override;
    // 0 left, 1 right, 2 centre, 3 justified.
    void setTextAlignment(int alignment) override;
    int textAlignment() const override;
    // Every character takes the colour; the graphic's colours stay.
    void setTextColor(const Color& color) override;
    Color textColor() const override;
    Color lineColor() const override;
    Color fillColor() const override;
    void acceptColorAtPoint(const Color& color, Point p) override;
    // Runs a change over the whole text (selected in a document loaded with
    // it) and stores the result; nothing for an empty text.
    void performTextMethod(const std::function<void(QTextCursor&)>& method);

    float baseline() const;
    void moveBaselineTo(const float* baseline);

    // The RTF appended at the end of the document, then a line break.
    bool writeRTFToText(QTextDocument& text) const;
    void writeRTFToData(QByteArray& data) const;
    // The plain string in the platform's 8-bit encoding and a line break;
    // nothing for an empty text.
    void writeASCIIToData(QByteArray& data) const;

    bool isEmpty() const override { return richTextData_.isEmpty(); }
    bool hasText() const override;
    bool isOpaque() const override;
    bool isValid() override;
    virtual bool isMonoFont() const;
    virtual bool isRichText() const;

    // A text never turns.
    float rotation() const override;
    void setRotation(float angle) override;
    void changeRotation(const float* angle) override;

    bool useOutline() const override;
    Rect extendedBounds() const override;
    QString title() const override;
    Object* defaultInspector() const override;
    Object* firstInspector() const override;
    void setGraphicView(GraphicView* view) override;
    GraphicView* graphicView() const { return graphicView_; }

    // ---- Editing in place ----
    // The editor lent to this text while it is edited; none otherwise. The
    // text draws nothing while it has one.
    QTextEdit* fieldEditor() const { return fe_.data(); }
    bool isBeingEdited() const { return !fe_.isNull(); }
    QWidget* editView() const { return editView_.data(); }
    const Rect& lastEditingFrame() const { return lastEditingFrame_; }
    bool isFormEntry() const { return false; }
    // The type the editing records carry: 0 paragraph text, 1 Super Text.
    virtual short typeOfGraphic() const { return 0; }

    // Starts editing on the canvas (a linked text refuses): one "Begin
    // Editing" record around placing the editor; with a mouse-down, the
    // click places the insertion point.
    bool editIn(const Event* event, GraphicView* view) override;
    // Places the field editor over the text, loaded with it (also called by
    // the undo records). Nothing without a canvas that can edit.
    void prepareFieldEditor() override;
    // Takes the edited text back and removes the editor; nothing when the
    // text is not being edited.
    void resignFieldEditor() override;
    // The RTF, the bounds and the link record with its links.
    std::shared_ptr<const EditedTextState> editedTextState() const override;
    void restoreEditedTextState(const EditedTextState& state) override;
    // The editor resigned: one "End Editing" record around taking the text
    // back; a text left empty leaves the page (the record keeps it).
    void textDidEndEditing(QTextEdit& editor) override;
    // Wipes what a shrinking editor leaves behind.
    void editorFrameChanged(QTextEdit& editor) override;
    // Redraws a rectangle of the editing view (its pixels) on the canvas.
    void updateEditingViewRect(const Rect& rect);
    // A hook run while the editor is prepared: the text-link inspector
    // follows the editor from the start.
    virtual TextGraphic* initializeFieldEditor(QTextEdit& editor);

    // ---- Text links (webexport/text_graphic_links.cpp) ----
    using LinkRecordList = std::vector<std::shared_ptr<HTMLRecord>>;
    // Puts the link records over the document's characters, each range
    // shifted by the offset and clamped to the text; nothing for none.
    static void insertLinksIntoOffset(const LinkRecordList* list, QTextDocument& text, unsigned offset);
    void insertLinksIntoEditingText(QTextDocument& text) const;
    // New link records for the link runs of the range (counted from its
    // start); none when there is no link.
    static std::shared_ptr<LinkRecordList> linkListInRangeInStorage(unsigned location, unsigned length,
        const QTextDocument& storage);
    // The links of the whole text become the HTML record's chapter list
    // (none when there is none); a text without a record keeps no links.
    void retrieveLinksListFromText(const QTextDocument& text);
    // The HTML record's links as they stand, in a list of their own (none
    // without a record or a link), and a record put back with such a list:
    // the editing's undo keeps them with the text.
    std::shared_ptr<LinkRecordList> copyOfLinkRecords() const;
    void restoreLinkRecords(std::shared_ptr<HTMLRecord> record, const std::shared_ptr<const LinkRecordList>& links);

    // ---- Text links while edited (webexport/text_graphic_link_editing.cpp) ----
    // The inspector controller shows the link under the editor's selection.
    void selectionChanged(QTextEdit& editor) override;
    // The links of copied characters, and those of pasted ones.
    QByteArray linkDataForRange(const QTextEdit& editor, int from, int to) const override;
    void insertPastedLinks(QTextEdit& editor, const QByteArray& data, int from, int length) override;
    // Addresses, files and colours dropped on the selection: an address or
    // an HTML file (relative to the export folder) becomes a link of the
    // selection, a colour its colour. Nothing without a selection.
    bool acceptsLinkDrop(const QTextEdit& editor, const QMimeData& data) const override;
    bool takeLinkDrop(QTextEdit& editor, const QMimeData& data) override;
    // The selection as a link to the address, or to a page of this
    // document (1 to its page count); false when nothing was made.
    bool urlFromURITitleLinksToDocPageNumber(QTextEdit& editor, const QString& address, const QString& title,
        bool local, int page);
    // The selection as a link to the file, relative to the document's
    // export folder; refused with a message when there is none.
    bool urlFromFileTitle(QTextEdit& editor, const QString& path, const QString& title);

    // ---- Object links ----
    ObjectPtr link() const override { return link_; }
    // Keeps the link and marks the text as linked.
    void setLink(ObjectPtr link) override;
    bool mightBeLinked() const override { return mightBeLinked_; }

    // ---- Drawing ----
    using Graphic::draw;
    bool draw() override;
    void drawBorder();

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // Data intake: RTF stored byte for byte, anything else read as text
    // (UTF-8 when it is valid UTF-8, else the platform's 8-bit encoding).
    void takeData(const QByteArray& data);
    // Cuts a text longer than a text holds (kTextCharacterLimit) to its
    // first characters and says so in the log; answers whether it cut.
    static bool cutToLimit(QString& text);
    static void sayCut();
    // Loads the RTF into a document.
    void loadInto(QTextDocument& document) const;
    // Lays a document out at a width.
    static void layOutAtWidth(QTextDocument& document, float width);

    QByteArray richTextData_;
    mutable std::optional<Font> font_;
    QPointer<QWidget> editView_;           // not owned
    GraphicView* graphicView_ = nullptr;   // not owned
    QPointer<QTextEdit> fe_;               // not owned: the window's
    ObjectPtr link_;
    QString name_;
    bool isFormEntry_ = false;
    bool localizeFormEntry_ = false;
    bool mightBeLinked_ = false;
    Rect lastEditingFrame_;

private:
    static QTextDocument* tempText();
    // The canvas this text is edited on, in its editing role; none when it
    // is on none.
    ParagraphEditingCanvasRole* editingCanvas() const;
    // The editor's frame in page points, as the new bounds.
    Rect boundsFromEditorFrame(const Rect& old) const;

    // The text laid out for drawing, kept until its RTF, width, height or
    // alignment changes: a render draws it again without reading and laying
    // out the text anew.
    struct DrawnLayout;
    mutable std::unique_ptr<DrawnLayout> drawnLayout_;
    QTextDocument& laidOutForDrawing() const;
    // Reads the RTF into a document and lays it out for drawing in bounds
    // of w x h with the drawing document's options: as far as the bounds
    // show it. Touches nothing but the document, on any thread. True where
    // the document holds the whole text (read whole, no line cut below).
    static bool layOutForDrawing(QTextDocument& document, const QByteArray& rtf, float w, float h,
        const QTextOption& option);

    // The font the editor's document was prepared with, at the zoom.
    float editingZoom_ = 1;
    bool editorGrowsSideways_ = false;
};

} // namespace moldra
