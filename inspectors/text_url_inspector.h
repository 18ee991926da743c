// The "Text Link" inspector: the link under the selection of the text
// being edited in place — none, a page of this document, or an address —
// made, re-addressed or deleted from here. It never inspects a graphic:
// the controller shows it while a text is edited and tells it each time
// the editor's selection changes.
//
// Controls (object names as the fields): thisDocOrURLMatrix (tag 0 a page
// of this document, 1 an address), pageNumField, urlField, and the buttons
// "Link" (updateLink:) and "Remove Link" (deleteLink:). Return in a field
// is Link too. The page field takes 1 to the document's page count; any
// other number is refused and the field shows the last page it held.
#pragma once

#include "inspectors/inspector.h"

#include <QPointer>
#include <QTextEdit>

namespace moldra {

class Button;
class NumberField;
class TextField;

class TextUrlInspector : public InspectorGV {
    MOLDRA_OBJECT(TextUrlInspector)
public:
    TextUrlInspector();
    ~TextUrlInspector() override;

    QString inspectorName() const override { return QStringLiteral("Text Link"); }
    bool canInspect(Graphic*) override { return false; }
    void takeValuesFromTYG(Graphic*) override { }
    void loadValuesIntoTYG(Graphic*) override { }

    // An address, empty; page 1.
    void emptyInspector();
    // Keeps the editor and shows the link at its selection's start (the link
    // and number are not used).
    void showTextLinkNumberInText(Object* link, int number, QTextEdit* text);
    // The link under the selection's start removed from its whole run.
    void deleteLink(Object* sender);
    // The link under the selection's start re-addressed in place; with none
    // there, the selection becomes a new link.
    void updateLink(Object* sender);
    // The page field enabled for a page, the address field for an address.
    void updateUI(Object* sender);

    QTextEdit* text() const { return text_.data(); }
    Matrix* thisDocOrURLMatrix() const { return thisDocOrURLMatrix_; }
    NumberField* pageNumField() const { return pageNumField_; }
    TextField* urlField() const { return urlField_; }
    Button* linkButton() const { return linkButton_; }
    Button* deleteButton() const { return deleteButton_; }

protected:
    QWidget* makeInterface() override;

private:
    // The page count of the edited text's document; 1 without one.
    int pageCount() const;

    TextField* urlField_ = nullptr;
    NumberField* pageNumField_ = nullptr;
    Matrix* thisDocOrURLMatrix_ = nullptr;
    Button* linkButton_ = nullptr;
    Button* deleteButton_ = nullptr;
    QPointer<QTextEdit> text_;
    int shownPage_ = 1;
};

} // namespace moldra
