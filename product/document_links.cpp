// What the links of documents need of the application: a document source
// opened in this program when a link shows it, and the data of a source
// that is not open read from its saved file.

#include "product/document_links.h"

#include "product/document_lookup.h"
#include "product/document_typhra.h"

#include "platform/data_link.h"
#include "platform/files.h"
#include "platform/logging.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

namespace {

bool isDocumentFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.suffix() == QLatin1String(DocumentKestrin::documentExtension)
        && QFileInfo(QDir(path).filePath(QString::fromLatin1(DocumentKestrin::documentFileName))).isFile();
}

DataLinkManager* openSourceDocument(const QString& path)
{
    if (!isDocumentFolder(path))
        return nullptr;
    const ObjectPtr opened = openDocument(path, true);
    auto* document = dynamic_cast<DocumentKestrin*>(opened.get());
    return document ? dynamic_cast<DataLinkManager*>(document->linkManager()) : nullptr;
}

bool readSavedSource(const QString& path, const QByteArray& selection, int page, Pasteboard& pasteboard)
{
    if (!isDocumentFolder(path))
        return false;
    QString error;
    const std::optional<QByteArray> data = readOutsideFile(
        QDir(path).filePath(QString::fromLatin1(DocumentKestrin::documentFileName)),
        DocumentKestrin::largestDocumentFile, &error);
    if (!data) {
        qCWarning(lcDocuments, "The link's source %s cannot be read: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    // Read without a window in front and without a file of its own, so no
    // link takes it for the open source; closed again at once.
    const std::shared_ptr<DocumentTyphra> saved
        = DocumentKestrin::newFromStreamTitle<DocumentTyphra>(*data, QFileInfo(path).fileName());
    if (!saved)
        return false;
    const bool copied = saved->copyToPasteboardAtPage(pasteboard, selection, page);
    saved->close();
    return copied;
}

} // namespace

bool isMoldraDocumentFolder(const QString& path)
{
    return isDocumentFolder(path);
}

void installDocumentLinkHooks()
{
    DataLinkManager::setDocumentOpener(&openSourceDocument);
    DataLinkManager::setSavedSourceReader(&readSavedSource);
}

} // namespace moldra
