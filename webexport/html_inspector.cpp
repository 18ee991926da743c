/*
 * Two flows meet in this panel: takeValuesFromTYG fills the controls from a graphic's record, and
 * updateHTMLRecord turns the controls back into a record for the selection. All the controls send
 * the same action, so one changed field applies the whole panel. That action checks the page
 * number, then the address, and only then gives the graphics copies of the record that htmlRecord
 * builds. Both flows store the accepted values in shownPage_ and shownAddress_, which is what a
 * refused entry is replaced with.
 */
#include "webexport/html_inspector.h"

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"
#include "inspectors/inspector_controller.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "webexport/html_record.h"
#include "webexport/link_address.h"
#include "webexport/link_target_matrix.h"
#include "webexport/html_record_change.h"

#include <QFormLayout>

namespace moldra {

// The selectors are matched by text: "updateHTMLRecord:" here has to stay the same as the string
// makeInterface gives each control.
MOLDRA_DEFINE_CLASS(HTMLInspector, InspectorGV, 0,
    info.addAction("updateUI:", actionOf(&HTMLInspector::updateUI));
    info.addAction("updateHTMLRecord:", actionOf(&HTMLInspector::updateHTMLRecord));)

HTMLInspector::HTMLInspector() = default;
HTMLInspector::~HTMLInspector() = default;

QWidget* HTMLInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);

    hasHTMLRecordSwitch_ = new Button(SwitchButton, QStringLiteral("Link"), content);
    hasHTMLRecordSwitch_->setObjectName(QStringLiteral("hasHTMLRecordSwitch"));
    hasHTMLRecordSwitch_->setTargetAndAction(this, "updateHTMLRecord:");
    form->addRow(QString(), hasHTMLRecordSwitch_);

    thisDocOrURLMatrix_ = makeLinkTargetMatrix(content, this, "updateHTMLRecord:");
    thisDocOrURLMatrix_->selectCellWithTag(1);
    form->addRow(QStringLiteral("To:"), thisDocOrURLMatrix_);

    pageNumField_ = new NumberField(content);
    pageNumField_->setObjectName(QStringLiteral("pageNumField"));
    pageNumField_->setTargetAndAction(this, "updateHTMLRecord:");
    form->addRow(QStringLiteral("Page:"), pageNumField_);

    // Takes the member pointer by reference, so that the call itself fills the field that the
    // other methods use.
    const auto field = [&](TextField*& made, const char* name, const char* label) {
        made = new TextField(content);
        made->setObjectName(QString::fromLatin1(name));
        made->setTargetAndAction(this, "updateHTMLRecord:");
        form->addRow(QString::fromLatin1(label), made);
    };
    field(urlField_, "urlField", "Address:");
    field(commentField_, "commentField", "Comment:");
    field(altImageURLField_, "altImageURLField", "Alternate image:");
    // The page field needs a number in range from the start, since updateHTMLRecord checks it for
    // address links too.
    pageNumField_->setIntValue(1);
    // Has to come after all the controls are made, as updateUI uses them without a null check.
    updateUI(nullptr);
    return content;
}

// Never below 1, so page 1 is accepted even without a document.
int HTMLInspector::pageCount() const
{
    GraphicView* page = graphicView();
    DocumentTyphra* document = page ? documentTYInWindow(page->window()) : nullptr;
    return document ? std::max(1, document->numberPages()) : 1;
}

void HTMLInspector::takeValuesFromTYG(Graphic* graphic)
{
    // The control pointers are null until makeInterface has run.
    if (!graphic || !isLoaded())
        return;
    const std::shared_ptr<HTMLRecord> record = graphic->htmlRecord();
    hasHTMLRecordSwitch_->setState(record ? 1 : 0);
    if (record) {
        thisDocOrURLMatrix_->selectCellWithTag(record->linksToThisDoc() ? 0 : 1);
        // A record with page number 0, shown unchanged, would fail the range check in
        // updateHTMLRecord and block every later edit of that link, even of its comment.
        shownPage_ = std::max(1, record->pageNumber());
        pageNumField_->setIntValue(shownPage_);
        // For a page link the address stays empty, so the "This document" text that htmlRecord
        // stores is not offered as an address.
        shownAddress_ = record->linksToThisDoc() ? QString() : record->HREF();
        urlField_->setStringValue(shownAddress_);
        altImageURLField_->setStringValue(record->altImageURL());
        commentField_->setStringValue(record->comment());
    }
    updateUI(nullptr);
}

void HTMLInspector::updateUI(Object*)
{
    const bool on = hasHTMLRecordSwitch_->state() == 1;
    const bool toPage = thisDocOrURLMatrix_->selectedTag() == 0;
    thisDocOrURLMatrix_->setEnabled(on);
    altImageURLField_->setEnabled(on);
    commentField_->setEnabled(on);
    // The page and address fields exclude each other: with the switch on and tag 0 only the page
    // field is enabled, with tag 1 only the address field.
    pageNumField_->setEnabled(on && toPage);
    urlField_->setEnabled(on && !toPage);
}

std::shared_ptr<HTMLRecord> HTMLInspector::htmlRecord() const
{
    if (hasHTMLRecordSwitch_->state() != 1)
        return nullptr;
    const bool toPage = thisDocOrURLMatrix_->selectedTag() == 0;
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentIsLocalPageNumber(toPage ? QStringLiteral("This document") : urlField_->stringValue(),
        commentField_->stringValue(), toPage, pageNumField_->intValue());
    if (!altImageURLField_->stringValue().isEmpty())
        record->setAltImageURL(altImageURLField_->stringValue());
    return record;
}

void HTMLInspector::updateHTMLRecord(Object* sender)
{
    // Comes before the checks, so the enabled controls match the switch and matrix even when the
    // entry is refused.
    updateUI(sender);
    const int page = pageNumField_->intValue();
    // In a document of 5 pages, 0 and 6 are refused: the field returns to shownPage_ and no
    // graphic is changed.
    if (page < 1 || page > pageCount()) {
        // No page of the document has that number.
        pageNumField_->setIntValue(shownPage_);
        return;
    }
    shownPage_ = page;
    // The address matters only for a link that uses it; removing a link or choosing a page skips
    // this check.
    if (hasHTMLRecordSwitch_->state() == 1 && thisDocOrURLMatrix_->selectedTag() == 1
        && !isPermittedLinkAddress(urlField_->stringValue())) {
        // The address a page may not link to is not taken; the field shows
        // the link the graphics keep.
        const QString refused = urlField_->stringValue();
        urlField_->setStringValue(shownAddress_);
        alertRefusedAddress(refused);
        return;
    }
    shownAddress_ = thisDocOrURLMatrix_->selectedTag() == 1 ? urlField_->stringValue() : QString();
    GraphicView* canvas = graphicView();
    if (!canvas || !controller() || canvas->selectedGraphics().empty())
        return;
    // Null with the switch off, which makes the loop below clear each graphic's link.
    const std::shared_ptr<HTMLRecord> record = htmlRecord();
    recordAround(*std::make_shared<HTMLRecordChange>(canvas), [&] {
        // Each graphic its own record, so that a later edit of one reaches
        // no other.
        for (const GraphicPtr& graphic : canvas->selectedGraphics())
            graphic->setHtmlRecord(record ? record->clone() : nullptr);
    });
}

} // namespace moldra
