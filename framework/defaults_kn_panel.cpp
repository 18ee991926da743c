// The preferences panel: its window, the pop-up of pages and the page area.
#include "framework/defaults_kn.h"

#include "framework/defaults_helpers.h"
#include "framework/preference_page.h"

#include "platform/color_well.h"
#include "platform/logging.h"
#include "platform/panel.h"
#include "platform/popup_button.h"

#include <QApplication>
#include <QFrame>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

namespace {

// Written by loadSwapView when a page is chosen and read by startNib when the panel is built.
const QString lastPageKey = QStringLiteral("LastLoadedPreferences");

} // namespace

// The pointer is tested a second time because loadNib builds nothing without a widget application;
// the request is then dropped.
void DefaultsKN::showPanel(Object*)
{
    if (!preferencePanel_)
        loadNib();
    if (preferencePanel_)
        preferencePanel_->makeKeyAndOrderFront();
}

int DefaultsKN::startNib() const
{
    const int n = KNGetDefaultIntValue(lastPageKey);
    // A stored -1 or 8 gives the launch page, so loadNib begins with a number that
    // contentViewForNumber accepts.
    return n >= 0 && n < PageCount ? n : LaunchPage;
}

void DefaultsKN::loadNib()
{
    // Windows need the widget application.
    if (preferencePanel_ || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const int n = startNib();

    auto panel = std::make_unique<Panel>(Rect(0, 0, 480, 440), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(QStringLiteral("Preferences"));
    panel->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
    panel->widget()->setObjectName(QStringLiteral("PreferencesPanel"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* popUp = new PopUpButton(content);
    popUp->setObjectName(QStringLiteral("popUpButton"));
    // The index of a title is used as the page number, so this order must match PageNumber: Tools,
    // at index 3, opens ToolsPage.
    for (const char* title : { "Launch", "Document", "Objects", "Tools", "Printing & Export", "Expert: Document",
             "Expert: Initial Colors", "Expert: TIFF Export" })
        popUp->addItemWithTitle(QString::fromUtf8(title));
    popUp->setTargetAndAction(this, "loadSwapView:");
    layout->addWidget(popUp, 0, Qt::AlignHCenter);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* swap = new QWidget(content);
    swap->setObjectName(QStringLiteral("swapView"));
    swapLayout_ = new QStackedLayout(swap);
    layout->addWidget(swap, 1);
    panel->setContentView(content);

    // These members must be set before loadSwapNumber runs. With preferencePanel_ still empty,
    // contentViewForNumber would call loadNib again, and without swapView_ it would return no
    // page.
    preferencePanel_ = std::move(panel);
    popUpButton_ = popUp;
    swapView_ = swap;

    loadSwapNumber(n);
    // Page 0 needs no call, on the understanding that a new pop-up already shows its first title.
    if (n != 0)
        popUpButton_->selectItemAtIndex(n);
    preferencePanel_->setFrameAutosaveName(QString::fromStdString(className()));
}

void DefaultsKN::loadSwapView(Object* sender)
{
    // A sender that is not a pop-up, null included, falls back to the panel's own, so the method
    // can also be called directly.
    auto* popUp = dynamic_cast<PopUpButton*>(sender);
    if (!popUp)
        popUp = popUpButton_;
    if (!popUp)
        return;
    const int n = popUp->indexOfSelectedItem();
    loadSwapNumber(n);
    KNWriteDefaultIntValue(lastPageKey, n);
}

PopUpButton* DefaultsKN::popUpButton() const
{
    return popUpButton_;
}

QWidget* DefaultsKN::currentPage() const
{
    return swapLayout_ ? swapLayout_->currentWidget() : nullptr;
}

PreferencePage* DefaultsKN::pageView(int n) const
{
    return n >= 0 && n < PageCount ? pageViews_[std::size_t(n)].data() : nullptr;
}

void DefaultsKN::loadSwapNumber(int n)
{
    if (!swapLayout_)
        return;
    QWidget* current = currentPage();
    QWidget* next = contentViewForNumber(n);
    // The request for the page has already reloaded its controls, so asking for the page on show
    // refreshes it and stops here.
    if (!next || next == current)
        return;
    // No well of a hidden page may stay attached to the colour panel.
    deactivateWellsInView(current);
    // A page enters the layout the first time it is shown and stays there; later visits only make
    // it current.
    if (swapLayout_->indexOf(next) < 0)
        swapLayout_->addWidget(next);
    swapLayout_->setCurrentWidget(next);
    // The panel grows to hold the largest page shown so far.
    const QSize needed = preferencePanel_->contentView()->sizeHint();
    const Size size = preferencePanel_->contentSize();
    // Each dimension only grows: a content area of 480 by 440 and a needed size of 500 by 400 give
    // 500 by 440.
    if (float(needed.width()) > size.width || float(needed.height()) > size.height)
        preferencePanel_->setContentSize(
            Size(std::max(size.width, float(needed.width())), std::max(size.height, float(needed.height()))));
    swapView_->update();
}

QWidget* DefaultsKN::contentViewForNumber(int n)
{
    if (n < 0 || n >= PageCount)
        return nullptr;
    // Pages live in the panel.
    if (!preferencePanel_)
        loadNib();
    if (!swapView_)
        return nullptr;
    // Building happens once, but the update below runs on every call, so settings changed
    // elsewhere appear when the page is shown again.
    if (!haveLoaded(n))
        loadNibNumber(n);
    switch (n) {
    case LaunchPage: updateLaunchView(); break;
    case DocumentPage: updateDocumentView(); break;
    case ObjectPage: updateObjectView(); break;
    case ToolsPage: updateToolsView(); break;
    case PrintingPage: updatePrintingView(); break;
    case Expert1Page: updateExpert1View(); break;
    case Expert2Page: updateExpert2View(); break;
    case Expert3Page: updateExpert3View(); break;
    }
    return pageView(n);
}

void DefaultsKN::loadNibNumber(int n)
{
    if (n < 0 || n >= PageCount || !swapView_) {
        qCWarning(lcDefaults, "Defaults. Couldn't find nib %s", "(null)");
        return;
    }
    auto* page = new PreferencePage(n, swapView_);
    // The page is a child of the swap area but not yet in its layout. In Qt an explicit hide keeps
    // such a child from appearing along with its parent.
    page->hide();
    buildPage(*page);
    // The flag and the pointer are set after buildPage, so an override must use the page it is
    // given; pageView does not return it yet.
    haveLoaded_[std::size_t(n)] = true;
    pageViews_[std::size_t(n)] = page;
    if (n == DocumentPage)
        attachLists();
}

void DefaultsKN::deactivateWellsInView(QWidget* view)
{
    // There is no current page when the first one is shown, so null is accepted.
    if (view)
        deactivateAllWells(view);
}

void DefaultsKN::attachLists()
{
    // This is only a starting selection: when the page is built through contentViewForNumber,
    // updateDocumentView follows and selects the stored unit.
    if (metricPopUp)
        metricPopUp->selectItemAtIndex(0);
}

} // namespace moldra
