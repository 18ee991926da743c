// TextGraphic: the paragraph text box of a page, a rectangle of rich text
// kept as RTF and drawn glyph by glyph where the text layout puts it.
//
// No text graphic owns a document: every one draws through the class's one
// shared `drawText` document and converts through `drawText2`, loading its
// RTF into it each time; whole-text changes run on a third (`tempText`).
// Only the RTF is kept per graphic. The text is laid out at the graphic's
// width from its top edge down, and clipped to its bounds as a view clips.
//
// Editing in place and text links belong to the editor; the fields that
// editing uses (`editView`, `fe`, `lastEditingFrame`) are kept here.
#pragma once

#include "graphics/graphic.h"

#include "platform/font_metrics.h"
#include "platform/geometry.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QTextCursor;
class QTextDocument;
class QWidget;

namespace moldra {

class TextGraphic : public Graphic {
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
    // Alignment -23 keeps the text's own alignment; no font is the user's.
    TextGraphic* setTextFontAlignment(const QString& string, const Font* font, int alignment);
    TextGraphic* setTextFont(const QString& string, const Font* font);
    TextGraphic* setTextAlignment(const QString& string, int alignment);
    void setString(const QString& string);
    bool createIn(const Event& event, GraphicView* view) override;

    // ---- Text ----
    const QByteArray& richTextData() const { return richTextData_; }
    void setRichTextData(const QByteArray& data);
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

    bool isEmpty() const { return richTextData_.isEmpty(); }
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

    // ---- Editing state ----
    // The editor lent to this text while it is edited; none otherwise. The
    // text draws nothing while it has one.
    QWidget* fieldEditor() const { return fe_; }
    void setFieldEditor(QWidget* editor) { fe_ = editor; }
    QWidget* editView() const { return editView_; }
    void setEditView(QWidget* view) { editView_ = view; }
    const Rect& lastEditingFrame() const { return lastEditingFrame_; }
    void setLastEditingFrame(const Rect& frame) { lastEditingFrame_ = frame; }
    bool isFormEntry() const { return false; }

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
    // The font of the first character of a document.
    static Font fontAtStart(const QTextDocument& document);
    // Loads the RTF into a document.
    void loadInto(QTextDocument& document) const;
    // Lays a document out at a width.
    static void layOutAtWidth(QTextDocument& document, float width);

    QByteArray richTextData_;
    mutable std::optional<Font> font_;
    QWidget* editView_ = nullptr;          // not owned
    GraphicView* graphicView_ = nullptr;   // not owned
    QWidget* fe_ = nullptr;                // not owned
    ObjectPtr link_;
    QString name_;
    bool isFormEntry_ = false;
    bool localizeFormEntry_ = false;
    bool mightBeLinked_ = false;
    Rect lastEditingFrame_;

private:
    static QTextDocument* tempText();
};

} // namespace moldra
