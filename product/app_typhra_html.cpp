// AppTyphra: the HTML menu's application commands — the HTML template, help
// and sample documents, opened as untitled HTML documents.
#include "product/app_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "webexport/page_html_record.h"

#include "platform/alert.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

// Opens a bundled document by its name relative to the resource folder, without the extension:
// "Manual/08_HTML_Help" becomes Manual/08_HTML_Help.moldra. The path must be a folder, which is
// cloned; if that yields no DocumentTyphra, an alert is shown and null is returned. The three
// commands differ only in the name they pass.
ObjectPtr AppTyphra::loadHTMLFile(const QString& name)
{
    const QString path = QDir(resourceDirectory()).filePath(name + QStringLiteral(".moldra"));
    ObjectPtr opened = QFileInfo(path).isDir() ? cloneFile(path) : nullptr;
    auto* document = dynamic_cast<DocumentTyphra*>(opened.get());
    if (!document) {
        // The text is looked up with %1 still in it, because that is its key; the name is filled
        // in afterwards.
        runAlert(QStringLiteral("Online Manual"),
            appTexts::kestrinLib(QStringLiteral("Couldn't find HTML file:  %1.moldra")).arg(name),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return nullptr;
    }
    document->setIsHTML(true);
    GraphicViewKestrin* page = document->currentPage();
    if (page) {
        document->pageHtmlManager()->recordForView(page);
        page->cleanUpDirt(nullptr);
    }
    if (Window* window = document->window())
        window->makeKeyAndOrderFront();
    return opened;
}

void AppTyphra::newHTML(Object*)
{
    loadHTMLFile(QStringLiteral("Tutorials/99_HTMLTemplate"));
}

void AppTyphra::HTMLHelp(Object*)
{
    loadHTMLFile(QStringLiteral("Manual/08_HTML_Help"));
}

void AppTyphra::HTMLSample(Object*)
{
    loadHTMLFile(QStringLiteral("Tutorials/14_HTML_Sample"));
}

} // namespace moldra
