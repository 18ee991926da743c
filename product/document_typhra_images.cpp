// DocumentTyphra: graphics-list files ("moldraImage", clip art) read into the
// current page and written from its selection.

#include "product/document_typhra.h"

#include "product/app_typhra.h"
#include "product/effects.h"
#include "product/app_typhra_texts.h"

#include "canvas/graphic_view_kestrin.h"

#include "platform/alert.h"
#include "platform/file_panels.h"

namespace moldra {

namespace {

void reportFailure(const char* title, const char* message, const QString& reason)
{
    QString text = appTexts::kestrinLib(QString::fromLatin1(message));
    if (!reason.isEmpty())
        text += u'\n' + reason;
    runAlert(appTexts::moldra(QString::fromLatin1(title)), text, appTexts::kestrinLib(QStringLiteral("OK")));
}

} // namespace

bool DocumentTyphra::writeImageTo(const QString& path)
{
    GraphicViewKestrin* page = currentPage();
    QString error;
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
    panel.setAllowsMultipleSelection(false);
    clearEditor();
    panel.setTitle(appTexts::moldra(QStringLiteral("Open Image")));
    if (panel.runModalForTypes({ QStringLiteral("moldraImage") }) == PanelOKButton)
        readImage(panel.filename());
    return true;
}

void DocumentTyphra::saveSelectionTo(const QString&)
{
    reportFailure("Save Selection", "Can't save file.", QString());
}

} // namespace moldra
