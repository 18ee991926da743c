// Quitting with unsaved documents, saving every document, and the emergency
// save of every document.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"

#include "canvas/graphic_view.h"
#include "framework/library_directory.h"
#include "platform/alert.h"
#include "platform/files.h"
#include "platform/panel.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "product/user_code_server.h"
#include "product/yap_document.h"

#include <QDir>

namespace moldra {

namespace {

bool documentIsDirty(const DocumentKestrin& document)
{
    // The page keeps the window's edited mark; a document without a page
    // answers from its undo list.
    if (auto* page = dynamic_cast<GraphicView*>(document.view()))
        return page->isDirty();
    return document.isDirty();
}

} // namespace

bool AppTyphra::anyDirtyDocs() const
{
    const std::vector<Window*>& list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (dynamic_cast<Panel*>(*it))
            continue;
        if (auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(*it)); document && documentIsDirty(*document))
            return true;
    }
    // The code of the PostScript windows is a document too.
    return YapDocument::anyEdited();
}

bool AppTyphra::cleanUpWorld()
{
    if (anyDirtyDocs()) {
        const int answer = runAlert(appTexts::kestrinLib(QStringLiteral("Quit")), appTexts::moldra(QStringLiteral("There are unsaved documents")),
            appTexts::moldra(QStringLiteral("Review Unsaved")), appTexts::moldra(QStringLiteral("Quit Anyway")),
            appTexts::kestrinLib(QStringLiteral("Cancel")));
        if (answer == AlertOtherReturn || answer == AlertErrorReturn)
            return false;
        if (answer == AlertDefaultReturn) {
            // The documents are taken first, last window first, and held:
            // closing one may destroy its window and change the list.
            std::vector<std::shared_ptr<DocumentKestrin>> documents;
            const std::vector<Window*> list = windows();
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (dynamic_cast<Panel*>(*it))
                    continue;
                if (auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(*it)))
                    documents.push_back(std::static_pointer_cast<DocumentKestrin>(document->shared_from_this()));
            }
            for (const std::shared_ptr<DocumentKestrin>& document : documents) {
                Window* window = document->window();
                if (!window)
                    continue;
                if (!document->windowShouldClose(*window))
                    return false;
                window->close();
            }
            if (!YapDocument::reviewEditedBeforeQuit())
                return false;
        }
    }
    // Only the application's own folder goes, never the private folder it
    // falls back to when it has none.
    const QString temporary = temporaryDirectory();
    if (!temporary.isEmpty() && QDir(temporary) != QDir(privateTemporaryDirectory()))
        QDir(temporary).removeRecursively();
    UserCodeServer::endAheadIfAny();
    AppKestrin::cleanUpWorld();
    return true;
}

void AppTyphra::saveAll(Object*)
{
    const std::vector<Window*> list = windows();
    std::vector<std::shared_ptr<DocumentTyphra>> documents;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (DocumentTyphra* document = documentTYInWindow(*it))
            documents.push_back(std::static_pointer_cast<DocumentTyphra>(document->shared_from_this()));
    for (const std::shared_ptr<DocumentTyphra>& document : documents)
        document->save(this);
}

} // namespace moldra

namespace moldra {

bool AppTyphra::emergencySave()
{
    const std::vector<Window*> list = windows();
    std::vector<std::shared_ptr<DocumentTyphra>> documents;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (DocumentTyphra* document = documentTYInWindow(*it))
            documents.push_back(std::static_pointer_cast<DocumentTyphra>(document->shared_from_this()));
    if (documents.empty())
        return false;
    QStringList written;
    QStringList notSaved;
    for (const std::shared_ptr<DocumentTyphra>& document : documents) {
        // Named as its window shows it, before the save may rename it.
        const QString shown = document->window() ? document->window()->title() : document->filename();
        if (document->emergencySave())
            written.append(document->filename());
        else
            notSaved.append(shown);
    }
    QString message;
    if (!written.isEmpty())
        message += appTexts::moldra(QStringLiteral("Your documents were saved as:")) + QLatin1Char('\n')
            + written.join(QLatin1Char('\n'));
    if (!notSaved.isEmpty()) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += appTexts::moldra(QStringLiteral("These documents could not be saved:")) + QLatin1Char('\n')
            + notSaved.join(QLatin1Char('\n'));
    }
    runAlert(appTexts::moldra(QStringLiteral("Unexpected Error")), message, appTexts::kestrinLib(QStringLiteral("OK")));
    return false;
}

} // namespace moldra
