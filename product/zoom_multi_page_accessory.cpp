/*
 * Adds page controls to the zoom accessory of a scroll view: a name, a page number field, the page
 * total and two arrows. loadNibFromZone builds them, and the other methods check the stored
 * pointers before using them. Actions find the document through the scroll view's window, change
 * its page and then give the focus back to the graphic view. The field is both display and input:
 * the arrows and goDirectlyToPage read their number from it, while updateButtons writes the
 * document's state back over it.
 */
#include "product/zoom_multi_page_accessory.h"

#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"

#include "platform/alert.h"
#include "platform/format.h"
#include "platform/matrix.h"
#include "platform/notification_center.h"
#include "platform/text_field.h"
#include "platform/window.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <climits>

namespace moldra {

// The strings are the names by which controls call these methods. loadNibFromZone gives
// "pageButton:" to the arrows and "pageFieldEnded:" to the field, so a name changed here must
// change there too.
MOLDRA_DEFINE_CLASS(ZoomMultiPageAccessory, ZoomScrollerAccessory, 0,
    info.addAction("decrementPage:", actionOf(&ZoomMultiPageAccessory::decrementPage));
    info.addAction("incrementPage:", actionOf(&ZoomMultiPageAccessory::incrementPage));
    info.addAction("goDirectlyToPage:", actionOf(&ZoomMultiPageAccessory::goDirectlyToPage));
    info.addAction("selectNext:", actionOf(&ZoomMultiPageAccessory::selectNext));
    info.addAction("selectPrev:", actionOf(&ZoomMultiPageAccessory::selectPrev));
    info.addAction("updateButtons", actionOf(&ZoomMultiPageAccessory::updateButtons));
    info.addAction("pageButton:", [](Object& self, Object* sender) {
        auto& accessory = static_cast<ZoomMultiPageAccessory&>(self);
        // Both arrows send the same action, and the selected column tells them apart: 0 goes back,
        // 1 goes forward. A sender that is no Matrix, or another column, does nothing.
        auto* matrix = dynamic_cast<Matrix*>(sender);
        if (matrix && matrix->selectedColumn() == 0)
            accessory.decrementPage(sender);
        else if (matrix && matrix->selectedColumn() == 1)
            accessory.incrementPage(sender);
    });
    info.addAction("pageFieldEnded:", [](Object& self, Object* sender) {
        static_cast<ZoomMultiPageAccessory&>(self).pageFieldEnded(sender);
    });)

ZoomMultiPageAccessory::ZoomMultiPageAccessory() = default;

ZoomMultiPageAccessory::~ZoomMultiPageAccessory() = default;

std::shared_ptr<ZoomAccessoryRole> ZoomMultiPageAccessory::newForScrollView(TiledScrollView* scrollView)
{
    return newForView(scrollView, staticClassInfo());
}

bool ZoomMultiPageAccessory::loadNibFromZone()
{
    // The base class must load first, because the accessory view and the layout used below come
    // from it. A layout of another kind ends the load before any control is made.
    if (!ZoomScrollerAccessory::loadNibFromZone())
        return false;
    QWidget* view = accessoryView();
    auto* layout = qobject_cast<QHBoxLayout*>(view->layout());
    if (!layout)
        return false;
    const int rowHeight = TiledScrollView::scrollerWidth();
    QFont small = view->font();
    // The text is 5 pixels smaller than the row but at least 8: a row of 16 gives 11, a row of 12
    // gives 8.
    small.setPixelSize(std::max(8, rowHeight - 5));

    auto* name = new QLabel(view);
    name->setObjectName(QStringLiteral("GraphicNameField"));
    name->setFixedWidth(110);
    name->setIndent(4);

    auto* field = new TextField(view);
    field->setObjectName(QStringLiteral("PageNumberField"));
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(30);
    // The field takes the focus by a click but not by Tab.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setTarget(this);
    field->setAction("pageFieldEnded:");

    auto* total = new QLabel(view);
    total->setObjectName(QStringLiteral("TotalPagesField"));
    total->setMinimumWidth(28);
    total->setIndent(2);

    ButtonCell arrow;
    arrow.setButtonType(MomentaryPushButton);
    arrow.setRefusesFirstResponder(true);
    auto* buttons = new Matrix(1, 2, arrow, view);
    buttons->setObjectName(QStringLiteral("PageButtonMatrix"));
    buttons->setCellSize(QSize(rowHeight, rowHeight));
    buttons->cellAtRowColumn(0, 0)->setTitle(QStringLiteral("<"));
    buttons->cellAtRowColumn(0, 1)->setTitle(QStringLiteral(">"));
    buttons->sizeToCells();
    buttons->setTarget(this);
    buttons->setAction("pageButton:");

    // Counting from 0 puts the four controls, in this order, ahead of whatever the layout already
    // holds.
    int at = 0;
    for (QWidget* control : { static_cast<QWidget*>(name), static_cast<QWidget*>(field),
             static_cast<QWidget*>(total), static_cast<QWidget*>(buttons) }) {
        control->setFont(small);
        control->setFixedHeight(rowHeight);
        layout->insertWidget(at++, control);
    }
    view->adjustSize();

    // Stored only once everything is built. The view is the Qt parent of the controls and deletes
    // them; these members just refer to them.
    graphicNameField_ = name;
    pageNumberField_ = field;
    totalPagesField_ = total;
    buttonMatrix_ = buttons;
    return true;
}

// Looked up anew at each call and not stored, so callers must be ready for null.
DocumentTyphra* ZoomMultiPageAccessory::document() const
{
    return documentTYInWindow(scrollViewWindow());
}

// --- Showing the pages ------------------------------------------------------------------------

void ZoomMultiPageAccessory::updatePageNumber(int number)
{
    if (!pageNumberField_)
        return;
    pageNumberField_->setText(QString::number(number));
    // Shows the new number before the caller goes on to change the page.
    pageNumberField_->repaint();
}

void ZoomMultiPageAccessory::updateButtons(Object*)
{
    const DocumentTyphra* doc = document();
    if (!doc)
        return;
    const int n = doc->numberPages();
    const int c = doc->currentPageNumber();
    if (buttonMatrix_) {
        // On page 1 of 3 only the forward arrow is enabled, on page 3 of 3 only the back arrow,
        // and with a single page neither.
        buttonMatrix_->cellAtRowColumn(0, 0)->setEnabled(c > 1);
        buttonMatrix_->cellAtRowColumn(0, 1)->setEnabled(c < n);
    }
    if (pageNumberField_)
        pageNumberField_->setText(QString::number(c));
    if (totalPagesField_)
        totalPagesField_->setText(QStringLiteral("/ %1").arg(n));
}

int ZoomMultiPageAccessory::validatedPageNumber(int number) const
{
    const DocumentTyphra* doc = document();
    const int n = doc ? doc->numberPages() : 1;
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires even for
    // a document of 0 pages. With 5 pages, 9 becomes 5 and -2 becomes 1.
    return std::clamp(number, 1, std::max(n, 1));
}

void ZoomMultiPageAccessory::setSelectedGraphicName(const QString& name)
{
    if (graphicNameField_)
        graphicNameField_->setText(name);
}

// --- Page actions -----------------------------------------------------------------------------

namespace {

int fieldNumber(const TextField* field)
{
    bool ok = false;
    // Parsed as long long and then clamped, so 3000000000 counts as a very large page and not as a
    // mistake. A missing field, empty text or anything that is no number gives 0.
    const long long value = field ? field->text().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        return 0;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

void ZoomMultiPageAccessory::decrementPage(Object*)
{
    // Only the display is set from the field's number, 4 becoming 3 and 1 staying 1; the document
    // moves by its own previousPage.
    updatePageNumber(std::max(fieldNumber(pageNumberField_) - 1, 1));
    if (DocumentTyphra* doc = document())
        doc->pages().previousPage(this);
    makeGraphicViewFirstResponder();
}

void ZoomMultiPageAccessory::incrementPage(Object*)
{
    const DocumentTyphra* doc = document();
    const int n = doc ? doc->numberPages() : 1;
    // The total caps the number shown: on page 5 of 5 the field stays at 5. Without a document the
    // cap is 1.
    updatePageNumber(std::min(fieldNumber(pageNumberField_) + 1, n));
    if (DocumentTyphra* d = document())
        d->pages().nextPage(this);
    makeGraphicViewFirstResponder();
}

void ZoomMultiPageAccessory::goDirectlyToPage(Object*)
{
    DocumentTyphra* doc = document();
    if (!doc)
        return;
    const int n = doc->numberPages();
    // Empty text, 0 and negative numbers all mean page 1.
    const int p = std::max(fieldNumber(pageNumberField_), 1);
    if (p <= n) {
        doc->pages().setCurrentPageNumber(p);
    } else {
        // Asking for page 8 of 5 offers 3 extra pages.
        const int extra = p - n;
        const QString title = appTexts::moldra("Page Range");
        const QString message
            = stringWithFormat(appTexts::moldra("There is no page %d - add or duplicate %d extra pages?"), p, extra);
        const QString add = appTexts::moldra("Add"), duplicate = appTexts::moldra("Duplicate"),
                      cancel = appTexts::kestrinLib("Cancel");
        // A mistyped large number and a second Return must not add
        // thousands of pages: beyond a few, Cancel is the default button.
        const bool many = extra > DocumentPages::pagesAddedWithoutProgress;
        // runAlert answers by button position, not by title. With many pages the order is Cancel,
        // Add, Duplicate, otherwise Add, Duplicate, Cancel, so the tests below must follow the
        // same switch; changing one order without the other would run the wrong action.
        const int answer = many ? runAlert(title, message, cancel, add, duplicate)
                                : runAlert(title, message, add, duplicate, cancel);
        if (answer == (many ? AlertAlternateReturn : AlertDefaultReturn))
            doc->pages().addPages(extra);
        else if (answer == (many ? AlertOtherReturn : AlertAlternateReturn))
            doc->pages().duplicatePages(extra);
        else
            updateButtons();
    }
    makeGraphicViewFirstResponder();
}

// Turns the field's action into the notification that controlTextDidEndEditing expects, so the end
// of editing is judged in one place. A sender that is no TextField reports movement 0.
void ZoomMultiPageAccessory::pageFieldEnded(Object* sender)
{
    auto* field = dynamic_cast<TextField*>(sender);
    Notification ended;
    ended.name = QStringLiteral("ControlTextDidEndEditing");
    ended.object = sender;
    ended.userInfo.insert(QStringLiteral("NSTextMovement"), field ? int(field->lastTextMovement()) : 0);
    controlTextDidEndEditing(ended);
}

void ZoomMultiPageAccessory::controlTextDidEndEditing(const Notification& notification)
{
    // The custom zoom panel's field keeps the framework's handling.
    if (!pageNumberField_ || notification.object != static_cast<Object*>(pageNumberField_.data())) {
        ZoomScrollerAccessory::controlTextDidEndEditing(notification);
        return;
    }
    // Only Return changes the page. Leaving the field in another way keeps the typed text in it
    // and the document where it is.
    if (notification.userInfo.value(QStringLiteral("NSTextMovement")).toInt() == ReturnTextMovement)
        goDirectlyToPage(pageNumberField_);
}

void ZoomMultiPageAccessory::selectNext(Object* sender)
{
    // Sent to the canvas by action name, so this class needs to know nothing of the canvas's type.
    // Without a canvas only the focus moves.
    if (Object* page = canvas())
        page->performAction("selectNext:", sender);
    makeGraphicViewFirstResponder();
}

void ZoomMultiPageAccessory::selectPrev(Object* sender)
{
    if (Object* page = canvas())
        page->performAction("selectPrev:", sender);
    makeGraphicViewFirstResponder();
}

} // namespace moldra
