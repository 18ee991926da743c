// The text view of a PostScript source window: plain text in a fixed-width
// font, which takes dropped files (loaded into its window by its document)
// and nothing else dropped, prints itself, and hands the selection to the
// Find panel.
#pragma once

#include "platform/responder.h"

#include <QTextEdit>

namespace moldra {

class YapDocument;

class PSText : public QTextEdit, public Responder {
    MOLDRA_OBJECT(PSText)
public:
    // A widget its window builds, never made by name.
    static constexpr bool neverMadeByName = true;

    explicit PSText(QWidget* parent = nullptr);
    ~PSText() override;

    Window* window() const override;
    using QWidget::window;

    // The document of the window the text is in, or none.
    YapDocument* document() const;

    void registerForDragging() { setAcceptDrops(true); }
    // The text as a file holds it: paragraph and line separators become
    // "\n"; no-break spaces stay no-break spaces.
    QString plainString() const;

    bool hasHeader();
    void copyToPS(Object* sender);
    // Prints the text with print settings shared by every source text,
    // with margins of 24 points.
    void doPrint(Object* sender);
    void doFindSelection(Object* sender);

    // The edit commands of the menus, on the text.
    void cut(Object* sender);
    void copy(Object* sender);
    void paste(Object* sender);
    void selectAll(Object* sender);
    void delete_(Object* sender);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace moldra
