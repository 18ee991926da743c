/*
 * Builds the form that shows and edits the link at the start of an in-place editor's selection,
 * and carries the user's changes back into that editor. showTextLinkNumberInText remembers the
 * editor and fills the controls; updateLink and deleteLink then act on the remembered editor at
 * its current selection. The editor is held in a QPointer, so it reads as null once destroyed and
 * both actions then do nothing. The link kind chosen in the matrix decides which field counts, and
 * updateUI enables just that one.
 */
#include "inspectors/text_url_inspector.h"

#include "canvas/graphic_view.h"
#include "graphics/text_graphic.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"
#include "product/document_typhra.h"
#include "webexport/link_address.h"
#include "webexport/link_target_matrix.h"
#include "webexport/text_link_editing.h"
#include "webexport/text_link_record.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>

namespace moldra {

// The controls built in makeInterface send these action names as strings, so a name changed here
// must change there too.
MOLDRA_DEFINE_CLASS(TextUrlInspector, InspectorGV, 0,
    info.addAction("deleteLink:", actionOf(&TextUrlInspector::deleteLink));
    info.addAction("updateLink:", actionOf(&TextUrlInspector::updateLink));
    info.addAction("updateUI:", actionOf(&TextUrlInspector::updateUI));)

TextUrlInspector::TextUrlInspector() = default;
TextUrlInspector::~TextUrlInspector() = default;

QWidget* TextUrlInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);

    // Choosing another kind only switches the enabled field; the text changes when a field or the
    // Link button sends updateLink:.
    thisDocOrURLMatrix_ = makeLinkTargetMatrix(content, this, "updateUI:");
    form->addRow(QStringLiteral("To:"), thisDocOrURLMatrix_);

    pageNumField_ = new NumberField(content);
    pageNumField_->setObjectName(QStringLiteral("pageNumField"));
    pageNumField_->setTargetAndAction(this, "updateLink:");
    form->addRow(QStringLiteral("Page:"), pageNumField_);

    urlField_ = new TextField(content);
    urlField_->setObjectName(QStringLiteral("urlField"));
    urlField_->setTargetAndAction(this, "updateLink:");
    form->addRow(QStringLiteral("Address:"), urlField_);

    auto* buttons = new QHBoxLayout;
    deleteButton_ = new Button(MomentaryPushButton, QStringLiteral("Remove Link"), content);
    deleteButton_->setObjectName(QStringLiteral("deleteLinkButton"));
    deleteButton_->setTargetAndAction(this, "deleteLink:");
    linkButton_ = new Button(MomentaryPushButton, QStringLiteral("Link"), content);
    linkButton_->setObjectName(QStringLiteral("updateLinkButton"));
    linkButton_->setTargetAndAction(this, "updateLink:");
    buttons->addWidget(deleteButton_);
    buttons->addWidget(linkButton_);
    form->addRow(QString(), buttons);

    emptyInspector();
    return content;
}

void TextUrlInspector::emptyInspector()
{
    if (!isLoaded() && !thisDocOrURLMatrix_)
        return;
    thisDocOrURLMatrix_->selectCellWithTag(1);
    urlField_->setStringValue(QString());
    shownPage_ = 1;
    pageNumField_->setIntValue(1);
    updateUI(nullptr);
}

void TextUrlInspector::updateUI(Object*)
{
    if (!thisDocOrURLMatrix_)
        return;
    const bool toPage = thisDocOrURLMatrix_->selectedTag() == 0;
    pageNumField_->setEnabled(toPage);
    urlField_->setEnabled(!toPage);
}

int TextUrlInspector::pageCount() const
{
    // The edited text's own canvas comes first; the inspector's graphicView() serves only when no
    // text graphic is being edited. With no canvas or document the count is 1, so updateLink then
    // accepts page 1 alone.
    const TextGraphic* edited = text_ ? textGraphicEditedIn(*text_) : nullptr;
    GraphicView* canvas = edited ? edited->graphicView() : graphicView();
    const DocumentTyphra* document = canvas ? documentTYInWindow(canvas->window()) : nullptr;
    return document ? std::max(1, document->numberPages()) : 1;
}

void TextUrlInspector::showTextLinkNumberInText(Object*, int, QTextEdit* text)
{
    text_ = text;
    if (!thisDocOrURLMatrix_)
        return;
    const QTextDocument* document = text ? text->document() : nullptr;
    const int start = text ? text->textCursor().selectionStart() : 0;
    // Qt counts the closing paragraph separator as a character: for "abc" characterCount() is 4,
    // so start 2 can have a link, while start 3, the end of the text, shows the empty state.
    if (!document || document->isEmpty() || start >= document->characterCount() - 1)
        return emptyInspector();
    const QString link = textLinkAtPosition(*document, start);
    if (link.isEmpty())
        return emptyInspector();
    if (TextLinkRecord::isLocal(link)) {
        thisDocOrURLMatrix_->selectCellWithTag(0);
        shownPage_ = TextLinkRecord::pageNumberForLink(link);
        pageNumField_->setIntValue(shownPage_);
        urlField_->setStringValue(QString());
    } else {
        thisDocOrURLMatrix_->selectCellWithTag(1);
        urlField_->setStringValue(link);
    }
    updateUI(nullptr);
}

void TextUrlInspector::deleteLink(Object*)
{
    if (!text_ || !deleteTextLink(*text_))
        return;
    thisDocOrURLMatrix_->selectCellWithTag(1);
    urlField_->setStringValue(QString());
    updateUI(nullptr);
}

void TextUrlInspector::updateLink(Object*)
{
    if (!text_ || !thisDocOrURLMatrix_)
        return;
    const bool local = thisDocOrURLMatrix_->selectedTag() == 0;
    const int page = pageNumField_->intValue();
    // Tested before the text is touched. In a document of 5 pages, 0 and 6 beep, and the field
    // goes back to the page last put there from a link or by emptyInspector.
    if (local && (page < 1 || page > pageCount())) {
        // No page of the document has that number.
        QApplication::beep();
        pageNumField_->setIntValue(shownPage_);
        return;
    }
    const QString address = urlField_->stringValue();
    if (!local && address.isEmpty())
        return;
    if (!local && !isPermittedLinkAddress(address)) {
        alertRefusedAddress(address);
        return;
    }
    const QString link = TextLinkRecord::HREFLinksToDocPageNumber(address, local, page);
    // The selection's start decides: a link found there is readdressed and the method ends.
    // Otherwise a new link is made through the edited text graphic, and nothing happens when the
    // editor belongs to none.
    if (!textLinkAtPosition(*text_->document(), text_->textCursor().selectionStart()).isEmpty()) {
        readdressTextLink(*text_, link);
        return;
    }
    if (TextGraphic* edited = textGraphicEditedIn(*text_))
        edited->urlFromURITitleLinksToDocPageNumber(*text_, address, QString(), local, page);
}

} // namespace moldra
