/*
 * Takes two snapshots of a document's HTML settings, one before and one after a command, and
 * writes one of them back on undo or redo. A snapshot shares the record objects through shared
 * pointers, so it costs little and restores the same objects. Per-page records are matched by
 * position in the page list.
 */
#include "product/html_settings_change.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "product/document_typhra.h"
#include "webexport/page_html_record.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(HTMLSettingsChange, PageChange, 0)

HTMLSettingsChange::HTMLSettingsChange(DocumentTyphra* document, const char* name)
    : PageChange(document)
    , name_(name)
{
}

QString HTMLSettingsChange::changeName() const
{
    return pageChangeName(name_);
}

HTMLSettingsChange::Settings HTMLSettingsChange::read() const
{
    Settings settings;
    DocumentTyphra* doc = document();
    if (!doc)
        return settings;
    settings.isHTML = doc->isHTML();
    settings.master = doc->pageHtmlManager()->masterRecord();
    for (const ObjectPtr& page : *doc->pageList()) {
        auto* view = dynamic_cast<GraphicViewKestrin*>(page.get());
        // A page of another kind still takes a slot, as null, so that index i means the same page
        // in write.
        settings.pages.push_back(view ? view->html().pageHtmlRecord() : nullptr);
    }
    return settings;
}

void HTMLSettingsChange::write(const Settings& settings)
{
    DocumentTyphra* doc = document();
    if (!doc)
        return;
    doc->setIsHTML(settings.isHTML);
    doc->pageHtmlManager()->setMasterRecord(settings.master);
    const std::vector<ObjectPtr>& pages = *doc->pageList();
    // Stops at the shorter list: with three saved records and five pages, the last two pages keep
    // the records they have.
    for (std::size_t i = 0; i < pages.size() && i < settings.pages.size(); ++i)
        if (auto* view = dynamic_cast<GraphicViewKestrin*>(pages[i].get()))
            view->html().setPageHtmlRecord(settings.pages[i]);
    if (GraphicViewKestrin* page = doc->currentPage())
        page->cleanUpDirt(nullptr);
}

void HTMLSettingsChange::saveBeforeChange()
{
    before_ = read();
}

void HTMLSettingsChange::saveAfterChange()
{
    after_ = read();
}

void HTMLSettingsChange::undoChange()
{
    write(before_);
    PageChange::undoChange();
}

void HTMLSettingsChange::redoChange()
{
    write(after_);
    PageChange::redoChange();
}

} // namespace moldra
