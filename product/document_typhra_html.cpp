// DocumentTyphra: its HTML settings and "Export as HTML...".
#include "product/document_typhra.h"

#include "product/app_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "webexport/html_export_accessory.h"
#include "webexport/html_exporter.h"
#include "webexport/page_html_record.h"

#include "platform/alert.h"
#include "platform/desktop_opener.h"
#include "platform/file_panels.h"
#include "platform/logging.h"

#include <QFileInfo>

namespace moldra {

// Holds the document's web export from settings to finished pages. The settings manager is made on
// first request and afterwards shared by whatever asks this document for it. saveHTML checks for
// overlaps, asks for a folder and options, lets an HTMLExporter write the pages, reports the
// outcome and hands the resulting file to openHTML. That last step either opens the file directly
// or first asks the user, depending on a default.
PageHtmlManager* DocumentTyphra::pageHtmlManager()
{
    if (!pageHtmlManager_) {
        // The manager gets a callback instead of a copy of the list, so each call sees the pages
        // as they are then. It captures this, so it must not be called once the document is gone.
        pageHtmlManager_ = std::make_shared<PageHtmlManager>([this] {
            std::vector<GraphicViewKestrin*> pages;
            // A page of another class gives a null entry, which keeps every index the same as in
            // pageList_.
            for (const ObjectPtr& page : pageList_)
                pages.push_back(dynamic_cast<GraphicViewKestrin*>(page.get()));
            return pages;
        });
        pageHtmlManager_->setMasterRecord(std::dynamic_pointer_cast<PageHtmlRecord>(htmlMasterRecord_));
    }
    return pageHtmlManager_.get();
}

void DocumentTyphra::saveHTML(Object*)
{
    HTMLExporter exporter(*this);
    // Checked ahead of the panel, so a refused export asks for no folder and writes nothing.
    if (!exporter.noCollisionDetected())
        return;
    HTMLExportAccessory& accessory = HTMLExportAccessory::newFor(this);
    // One panel for every document's export.
    static SavePanel* panel = [] {
        auto* made = new SavePanel();
        made->setTitle(QStringLiteral("Export as HTML"));
        return made;
    }();
    // The panel is shared by all documents, so this document's accessory must be set on every run.
    panel->setAccessoryView(accessory.accessoryView());
    clearEditor();
    panel->setRequiredFileType(QString());
    if (panel->runModalForDirectoryFile(QString(), QString()) != PanelOKButton)
        return;
    const int style = accessory.htmlExportType();
    exporter.setEmptyCells(accessory.outputMethod() == 1 ? EmptyCells::Empty : EmptyCells::Spacer);
    const QString folder = HTMLExporter::folderForChosenPath(panel->filename());
    const bool readable = !KNGetDefaultBoolValue(QStringLiteral("HTMLCompactOutput"));
    // Reached only after OK, so a cancelled panel leaves the stored choices alone; a failed export
    // still keeps them.
    accessory.saveDefaults();

    AppTyphra* app = AppTyphra::shared();
    if (app)
        app->setIsExportingHTML(true);
    QString failure;
    // A std::exception ends up in the same string as the exporter's own failure, and control still
    // reaches the line that clears the exporting flag.
    try {
        if (style == 0)
            exporter.htmlOnAPage(folder, readable);
        else
            exporter.htmlOnMultiPages(folder, readable);
        failure = exporter.failure();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (app)
        app->setIsExportingHTML(false);

    if (!failure.isEmpty()) {
        runAlert(QStringLiteral("Export as HTML"), QStringLiteral("The pages could not be written. %1").arg(failure),
            QStringLiteral("OK"));
        return;
    }
    if (exporter.stoppedByUser() || exporter.fileToOpen().isEmpty())
        return;
    // Both notes share one alert: with one item left out and two files copied, it shows two
    // paragraphs with a blank line between.
    QStringList told;
    if (!exporter.leftOut().isEmpty())
        told << QStringLiteral("These were left out of the pages:\n%1").arg(exporter.leftOut().join(u'\n'));
    if (!exporter.copied().isEmpty())
        told << QStringLiteral("These files of yours were copied next to the pages:\n%1")
                    .arg(exporter.copied().join(u'\n'));
    if (!told.isEmpty())
        runAlert(QStringLiteral("Export as HTML"), told.join(QStringLiteral("\n\n")), QStringLiteral("OK"));
    openHTML(exporter.fileToOpen());
}

void DocumentTyphra::openHTML(const QString& path)
{
    if (KNGetDefaultBoolValue(QStringLiteral("velk"))) {
        const int choice = runAlert(QStringLiteral("HTML Created"),
            QStringLiteral("Look for your pages in %1.").arg(QFileInfo(path).absolutePath()), QStringLiteral("OK"),
            QStringLiteral("Open"));
        if (choice != AlertAlternateReturn)
            return;
    }
    QString why;
    if (!openPathWithDesktop(path, &why))
        runAlert(QStringLiteral("Export as HTML"), QStringLiteral("%1 cannot be opened: %2").arg(path, why),
            QStringLiteral("OK"));
}

} // namespace moldra
