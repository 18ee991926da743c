// DocumentTyphra: graphics-list files ("moldraImage", clip art) read into the
// current page and written from its selection.

#include "product/document_typhra.h"

#include "product/app_typhra.h"
#include "product/art_library_menu.h"
#include "product/app_typhra_texts.h"

#include "canvas/graphic_view_kestrin.h"

#include "platform/alert.h"
#include "platform/file_panels.h"

#include <QFileInfo>

namespace moldra {

namespace {

// Moves graphics between clip-art files and the current page, with the menu commands wrapped
// around the file work. saveImage and openImage run the panels, then call writeImageTo and
// readImage, which also work on a given path without a panel. Those two answer whether the file
// work succeeded and show failures themselves through reportFailure, so their callers add no alert
// of their own.
void reportFailure(const char* title, const char* message, const QString& reason)
{
    QString text = appTexts::kestrinLib(QString::fromLatin1(message));
    // The reason goes on a line of its own; without one the alert holds just the message.
    if (!reason.isEmpty())
        text += u'\n' + reason;
    runAlert(appTexts::moldra(QString::fromLatin1(title)), text, appTexts::kestrinLib(QStringLiteral("OK")));
}

} // namespace

bool DocumentTyphra::writeImageTo(const QString& path)
{
    GraphicViewKestrin* page = currentPage();
    QString error;
    // The tests run left to right, so without a page or a selection no file is touched and error
    // stays empty: the alert then gives no reason.
    if (page && !page->selectedGraphics().empty()
        && GraphicView::writeMoldraListToFileForView(page->selectedGraphics(), path, page, &error))
        return true;
    reportFailure("Save Image", "Can't save file.", error);
    return false;
}

void DocumentTyphra::saveImage(Object*)
{
    AppTyphra* app = AppTyphra::shared();
    if (!app)
        return;
    // The panel belongs to the application, not to the document, so without an application the
    // command ends before this.
    SavePanel& panel = app->saveToPanelEff();
    clearEditor();
    if (panel.runModal() != PanelOKButton)
        return;
    // The switch adds what was written to the user's art menu.
    if (writeImageTo(panel.filename()) && app->autoAddImage())
        send(app->userEffects(), &Effects::addEffectNamed, panel.filename());
}

bool DocumentTyphra::readImage(const QString& path)
{
    QString error;
    if (GraphicView::loadMoldraListFromFileForView(path, currentPage(), &error))
        return true;
    reportFailure("Open Image", "Can't open file.", error);
    return false;
}

bool DocumentTyphra::openImage(Object*)
{
    OpenPanel panel;
    // One file per run, as only a single filename is read from the panel below.
    panel.setAllowsMultipleSelection(false);
    clearEditor();
    panel.setTitle(appTexts::moldra(QStringLiteral("Open Image")));
    const QString clipArt = QStringLiteral("moldraImage");
    if (panel.runModalForTypes({ clipArt }) != PanelOKButton)
        return true;
    // A name typed in the panel may be any file: pictures are placed by
    // Import..., which this command does not stand in for.
    const QString chosen = panel.filename();
    // Only the part after the last dot counts, in any letter case: "tree.MOLDRAIMAGE" passes,
    // while "tree.moldraImage.png" is refused with the alert and never reaches readImage.
    if (QFileInfo(chosen).suffix().compare(clipArt, Qt::CaseInsensitive) != 0) {
        runAlert(appTexts::moldra(QStringLiteral("Open Image")),
            QString(appTexts::moldra(QStringLiteral("%@ is not clip art: Open Image opens clip art (.moldraImage files) "
                                                    "only. To place a picture, use Import... in the File menu.")))
                .replace(QStringLiteral("%@"), QFileInfo(chosen).fileName()),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return true;
    }
    // A file that cannot be read has already been reported by readImage, so the answer is not
    // needed here.
    readImage(chosen);
    return true;
}

void DocumentTyphra::saveSelectionTo(const QString&)
{
    reportFailure("Save Selection", "Can't save file.", QString());
}

} // namespace moldra
