/*
 * Shows the link of the selected graphic and carries out the commands on it. A page hands over its
 * selection through setLinkManagerIsMultiple, which keeps weak references to link and manager and
 * calls reload to redraw the controls from them. Each command looks its link or manager up again
 * before acting, because either may have gone since the panel was filled. Both break commands meet
 * in breakLinks, which runs them as one change. The controls exist only after loadNib has
 * succeeded, so sharedInstance registers the panel after that and not before.
 */
#include "product/data_link_panel.h"

#include "canvas/break_links_change.h"
#include "canvas/graphic_view.h"
#include "framework/document_kestrin.h"
#include "framework/link_page_role.h"
#include "product/kn_link_accessory.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/logging.h"
#include "platform/panel.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

// The four names bind to handlers that take a sender. The panel's own buttons do not go through
// them: loadNib connects those directly and passes a null sender.
MOLDRA_DEFINE_CLASS(DataLinkPanel, Object, 0,
    info.addAction("updateNow:", actionOf(&DataLinkPanel::updateNow));
    info.addAction("openSource:", actionOf(&DataLinkPanel::openSource));
    info.addAction("breakLink:", actionOf(&DataLinkPanel::breakLink));
    info.addAction("breakAllLinks:", actionOf(&DataLinkPanel::breakAllLinks));)

namespace {

QString text(const char* key)
{
    return localizedString(QStringLiteral("DataLinkPanel"), QString::fromLatin1(key));
}

// The link names graphics its source no longer holds: asked of the pages of
// an open source (the page it keeps, else any), else what the last reading
// of its saved file found.
bool linkedGraphicsGone(const DataLink& link)
{
    // A broken link, or one whose source is not a document, is not reported as gone, whatever its
    // source holds.
    if (!link.isDocumentLink() || link.isBroken())
        return false;
    const DataLinkManager* source = link.sourceManager();
    const auto* document = source ? dynamic_cast<const DocumentKestrin*>(source->delegate()) : nullptr;
    // With no open document to ask, the answer is the one the link remembers.
    if (!document)
        return link.sourceNamesNothing();
    const std::vector<Object*> pages = document->linkPages();
    const auto names = [&link](Object* page) {
        const auto* role = dynamic_cast<const LinkPageRole*>(page);
        return role && role->namesGraphicsOfSelection(link.sourceSelection());
    };
    // sourcePage counts from 0. A kept page 2 in a source that now has two pages gives 2 >= 2, so
    // the link counts as gone and the index is not used; the size test must stay in front of the
    // access.
    if (link.sourcePage() >= 0)
        return std::size_t(link.sourcePage()) >= pages.size() || !names(pages[std::size_t(link.sourcePage())]);
    // Without a kept page, one page that names the graphics is enough. An open source with no
    // pages at all counts as gone, since none_of is true for an empty list.
    return std::none_of(pages.begin(), pages.end(), names);
}

const char* const graphicsGoneText = "The graphics of this link are no longer in its source.";

} // namespace

DataLinkPanel::DataLinkPanel() = default;

DataLinkPanel::~DataLinkPanel()
{
    // Only the registered panel withdraws itself; deleting one whose loadNib failed leaves the
    // registration alone.
    if (linksPanel() == this)
        setLinksPanel(nullptr);
}

DataLinkPanel* DataLinkPanel::sharedInstance()
{
    static DataLinkPanel* shared = nullptr;
    if (!shared) {
        auto* made = new DataLinkPanel;
        // A panel that cannot load is deleted and shared stays null, so the next call tries again
        // instead of handing out a panel without controls.
        if (!made->loadNib()) {
            qCWarning(lcApp, "Can't make the links panel");
            delete made;
            return nullptr;
        }
        shared = made;
        setLinksPanel(shared);
    }
    return shared;
}

bool DataLinkPanel::loadNib()
{
    // Widgets need a QApplication. With a plain QCoreApplication, or no application object, the
    // cast gives null and no widget is made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    panel_ = std::make_unique<Panel>(Rect(0, 0, 360, 240), TitledWindowMask | ClosableWindowMask);
    panel_->setTitle(text("Links"));
    panel_->widget()->setObjectName(QStringLiteral("DataLinkPanel"));
    auto* content = new QWidget;
    layout_ = new QVBoxLayout(content);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text("Source:"), content), 0, 0, Qt::AlignTop);
    source_ = new QLabel(content);
    source_->setObjectName(QStringLiteral("LinkSource"));
    source_->setWordWrap(true);
    grid->addWidget(source_, 0, 1);
    grid->addWidget(new QLabel(text("Update:"), content), 1, 0, Qt::AlignTop);
    auto* modeBox = new QVBoxLayout;
    modes_ = new QButtonGroup(content);
    const char* modeTitles[] = { "Continuously", "When Source Is Saved", "Manually", "Never" };
    // The mode serves as button id and, less one, as index into modeTitles, so the titles fit only
    // while the modes run from 1 to 4 in this order. reload compares the same id with the link's
    // mode.
    for (int mode = DataLink::UpdateContinuously; mode <= DataLink::UpdateNever; ++mode) {
        auto* button = new QRadioButton(text(modeTitles[mode - 1]), content);
        button->setObjectName(QStringLiteral("UpdateMode%1").arg(mode));
        modes_->addButton(button, mode);
        modeBox->addWidget(button);
    }
    grid->addLayout(modeBox, 1, 1);
    layout_->addLayout(grid);

    const auto button = [content](const char* title, const char* name) {
        auto* b = new QPushButton(text(title), content);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    updateNow_ = button("Update Now", "UpdateNow");
    openSource_ = button("Open Source", "OpenSource");
    breakLink_ = button("Break Link", "BreakLink");
    breakAllLinks_ = button("Break All Links", "BreakAllLinks");
    auto* buttons = new QGridLayout;
    buttons->addWidget(updateNow_, 0, 0);
    buttons->addWidget(openSource_, 0, 1);
    buttons->addWidget(breakLink_, 1, 0);
    buttons->addWidget(breakAllLinks_, 1, 1);
    layout_->addLayout(buttons);
    showLinks_ = new QCheckBox(text("Show Links"), content);
    showLinks_->setObjectName(QStringLiteral("ShowLinks"));
    layout_->addWidget(showLinks_);

    // These connections use clicked and idClicked, which Qt sends for a user's click but not for
    // setChecked. reload can therefore set the boxes without changing the link or toggling the
    // outlines. With content as context object, the connections end when it is destroyed.
    QObject::connect(updateNow_, &QPushButton::clicked, content, [this] { updateNow(nullptr); });
    QObject::connect(openSource_, &QPushButton::clicked, content, [this] { openSource(nullptr); });
    QObject::connect(breakLink_, &QPushButton::clicked, content, [this] { breakLink(nullptr); });
    QObject::connect(breakAllLinks_, &QPushButton::clicked, content, [this] { breakAllLinks(nullptr); });
    QObject::connect(showLinks_, &QCheckBox::clicked, content, [this] { showLinks(nullptr); });
    QObject::connect(modes_, &QButtonGroup::idClicked, content, [this](int mode) { changeUpdateMode(mode); });
    panel_->setContentView(content);
    // Brings the new controls into their state for no link and no manager.
    reload();
    return true;
}

void DataLinkPanel::addAccessoryView(QWidget* view)
{
    // The first accessory stays; a null view or a second one is ignored.
    if (!view || accessory_)
        return;
    accessory_ = view;
    layout_->addWidget(view);
    panel_->sizeToContents();
}

void DataLinkPanel::orderFront()
{
    panel_->orderFront();
}

DataLink* DataLinkPanel::link() const
{
    // The locked pointer lasts only for this expression, so the result does not keep the link
    // alive. It is null when no link was set or the link has been freed.
    return dynamic_cast<DataLink*>(link_.lock().get());
}

void DataLinkPanel::setLinkManagerIsMultiple(DataLink* link, DataLinkManager* manager, bool multiple, GraphicView* page)
{
    // Weak references let link and manager be freed while the panel still names them; reload then
    // finds null and shows no link.
    link_ = link ? link->weak_from_this() : std::weak_ptr<Object>();
    manager_ = manager ? manager->weak_from_this() : std::weak_ptr<Object>();
    multiple_ = multiple;
    // The connection is renewed only when the page changes, so selecting again on the same page
    // does not stack up a second one.
    if (page != page_) {
        // The page's document closed: nothing of it is shown any more.
        QObject::disconnect(pageGone_);
        // When the page is destroyed, the panel forgets link and manager and the accessory is told
        // that no graphic is selected. The panel's widget is the receiver, so the connection also
        // ends with it.
        pageGone_ = page ? QObject::connect(page, &QObject::destroyed, panel_->widget(), [this] {
            setLinkManagerIsMultiple(nullptr, nullptr, false, nullptr);
            updateForGraphic(nullptr);
        })
                         : QMetaObject::Connection();
    }
    page_ = page;
    reload();
}

void DataLinkPanel::updateForGraphic(Graphic* graphic)
{
    if (KNLinkAccessory* accessory = KNLinkAccessory::sharedInstance())
        accessory->updateForGraphic(graphic, page_);
}

void DataLinkPanel::reload()
{
    DataLink* shown = link();
    auto* manager = dynamic_cast<DataLinkManager*>(manager_.lock().get());
    if (!shown) {
        source_->setText(multiple_ ? text("Several links are selected.") : text("No link is selected."));
    } else if (shown->isDocumentLink()) {
        QString where = shown->sourceFilename().isEmpty() ? text("an untitled document") : shown->sourceFilename();
        // Stored pages count from 0 and the text from 1, so sourcePage 0 reads "page 1". A
        // negative number means no page is kept, and the name stands alone.
        if (shown->sourcePage() >= 0)
            where += QStringLiteral(", ") + text("page") + QLatin1Char(' ') + QString::number(shown->sourcePage() + 1);
        source_->setText(where);
    } else {
        source_->setText(shown->sourceFilename());
    }
    // Adds a second line to the text set above, so it has to come after all three branches.
    if (shown && linkedGraphicsGone(*shown))
        source_->setText(source_->text() + QLatin1Char('\n') + text(graphicsGoneText));
    for (QAbstractButton* b : modes_->buttons()) {
        b->setChecked(shown && modes_->id(b) == shown->updateMode());
        b->setEnabled(shown != nullptr);
    }
    updateNow_->setEnabled(shown != nullptr);
    openSource_->setEnabled(shown != nullptr);
    breakLink_->setEnabled(shown != nullptr);
    // Looks at the manager rather than the selection: the button works with no link selected, as
    // long as one link of the manager is unbroken.
    const bool anyLink = manager && std::any_of(manager->links().begin(), manager->links().end(),
        [](const std::shared_ptr<DataLink>& l) { return !l->isBroken(); });
    breakAllLinks_->setEnabled(anyLink);
    showLinks_->setEnabled(manager != nullptr);
    // The box follows the manager, so a click that changed nothing is undone by the next reload.
    showLinks_->setChecked(manager && manager->areLinkOutlinesVisible());
}

void DataLinkPanel::changeUpdateMode(int mode)
{
    DataLink* shown = link();
    // Clicking the mode already in force stops here, so the delegate is not told of an edit that
    // did not happen.
    if (!shown || shown->updateMode() == mode)
        return;
    shown->setUpdateMode(mode);
    // The mode is saved with the document.
    if (DataLinkManager* manager = shown->destinationManager(); manager && manager->delegate())
        manager->delegate()->dataLinkManagerDidEditLinks(*manager);
}

void DataLinkPanel::updateNow(Object*)
{
    DataLink* shown = link();
    // A successful update ends silently. After a failure the panel is refreshed before the alert,
    // and linkedGraphicsGone picks the message: graphics missing from the source, or a source that
    // could not be read.
    if (!shown || shown->updateDestination())
        return;
    reload();
    runAlert(text("Links"), text(linkedGraphicsGone(*shown) ? graphicsGoneText : "The link's source cannot be read."),
        text("OK"));
}

void DataLinkPanel::openSource(Object*)
{
    DataLink* shown = link();
    if (shown && !shown->openSource())
        runAlert(text("Links"), text("The link's source cannot be found."), text("OK"));
}

void DataLinkPanel::breakLink(Object*)
{
    // shared_from_this gives an owning pointer, so the link stays alive while the change works on
    // it.
    if (DataLink* shown = link())
        breakLinks({ std::dynamic_pointer_cast<DataLink>(shown->shared_from_this()) }, false);
}

void DataLinkPanel::breakAllLinks(Object*)
{
    auto* manager = dynamic_cast<DataLinkManager*>(manager_.lock().get());
    if (!manager)
        return;
    // Gathers the unbroken links in a list of its own, so the walk over the manager's links is
    // finished before the first one is broken.
    std::vector<std::shared_ptr<DataLink>> links;
    for (const std::shared_ptr<DataLink>& l : manager->links())
        if (!l->isBroken())
            links.push_back(l);
    breakLinks(std::move(links), true);
}

void DataLinkPanel::breakLinks(std::vector<std::shared_ptr<DataLink>> links, bool all)
{
    auto* manager = dynamic_cast<DataLinkManager*>(manager_.lock().get());
    // With nothing to break no change is started, so no empty step arises. The page is needed
    // because the change starts in it.
    if (links.empty() || !manager || !page_)
        return;
    // The change gets the document's graphic views, not just the current page. If the delegate is
    // not a DocumentKestrin the list stays empty and the change still runs.
    std::vector<GraphicView*> pages;
    if (auto* document = dynamic_cast<DocumentKestrin*>(manager->delegate()))
        for (Object* page : document->linkPages())
            if (auto* view = dynamic_cast<GraphicView*>(page))
                pages.push_back(view);
    const auto change = std::make_shared<BreakLinksChange>(pages, std::move(links), all);
    // The links have to be broken between startChangeIn and endChange, so that the work belongs to
    // the change.
    change->startChangeIn(page_);
    change->breakLinks();
    change->endChange();
    page_->updateLinksPanel();
    reload();
}

void DataLinkPanel::showLinks(Object*)
{
    auto* manager = dynamic_cast<DataLinkManager*>(manager_.lock().get());
    // The call to the page does not say which state is wanted, so it is made only when box and
    // manager disagree. With the box on and the outlines already visible, nothing is called.
    if (manager && page_ && showLinks_->isChecked() != manager->areLinkOutlinesVisible())
        page_->showLinks(nullptr);
    reload();
}

} // namespace moldra
