// The effects commands of the product: Save Effects of the document, and
// the application's command that shows the effects panel.

#include "product/app_typhra.h"
#include "product/document_typhra.h"

#include "canvas/graphic_view_typhra.h"

#include "effects/effect_files.h"
#include "effects/fx_manager.h"

#include "platform/alert.h"
#include "platform/file_panels.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/string_table.h"

#include <QFileInfo>

namespace moldra {

SavePanel& DocumentTyphra::saveFXPanel()
{
    // Made the first time and kept for the program; never destroyed, as
    // its dialog outlives static destruction.
    static SavePanel* panel = [] {
        auto* p = new SavePanel();
        p->setDirectory(FXManager::personalSaveDirectory());
        p->setTitle(moldraText("Save Effects"));
        p->setRequiredFileType(QString::fromLatin1(kEffectFileExtension));
        return p;
    }();
    return *panel;
}

void DocumentTyphra::saveFX(Object*)
{
    SavePanel& panel = saveFXPanel();
    if (panel.runModalForDirectoryFile(panel.directory(), QString()) != PanelOKButton)
        return;
    const QString path = panel.filename();
    auto* page = dynamic_cast<GraphicViewTyphra*>(currentPage());
    QString error;
    if (page && page->saveFXFile(path, &error)) {
        FXManager::fxManager().updateForFile(path);
        return;
    }
    qCWarning(lcDocuments, "%s", qUtf8Printable(stringWithFormat(QStringLiteral("could not save: %@"), path)));
    runAlert(moldraText("Save Effects"),
        stringWithFormat(QStringLiteral("%@\n%@"), kestrinLibText("Can't save file."), error), kestrinLibText("OK"));
}

void AppTyphra::loadFX(Object*)
{
    FXManager::fxManager().loadFXPanel();
}

} // namespace moldra
