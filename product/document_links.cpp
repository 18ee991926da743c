// What the links of documents need of the application: a document source
// opened in this program when a link shows it, and the data of a source
// that is not open read from its saved file.

#include "product/document_links.h"

#include "product/document_lookup.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"

#include "platform/data_link.h"
#include "platform/files.h"
#include "platform/logging.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

// A saved source read for a link's data only. It tells no panel of its
// selection when it has loaded: the inspectors would take its graphics'
// values for the shapes drawn next, and the links panel would show its
// graphics, which go when it is closed again at once.
class SavedLinkSource : public DocumentTyphra {
    MOLDRA_OBJECT(SavedLinkSource)
public:
    static constexpr bool neverMadeByName = true;
    using DocumentTyphra::DocumentTyphra;

    void initThingForLoadingWithTitle(const QString&) override { pages().updatePages(); }
};

MOLDRA_DEFINE_CLASS(SavedLinkSource, DocumentTyphra, 0, )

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

SourceReading readSavedSource(const QString& path, const QByteArray& selection, int page, Pasteboard& pasteboard)
{
    if (!isDocumentFolder(path))
        return SourceReading::Unreachable;
    QString error;
    const std::optional<QByteArray> data = readOutsideFile(
        QDir(path).filePath(QString::fromLatin1(DocumentKestrin::documentFileName)),
        DocumentKestrin::largestDocumentFile, &error);
    if (!data) {
        qCWarning(lcDocuments, "The link's source %s cannot be read: %s", qPrintable(path), qPrintable(error));
        return SourceReading::Unreachable;
    }
    // Read without a window in front and without a file of its own, so no
    // link takes it for the open source; closed again at once.
    const std::shared_ptr<SavedLinkSource> saved
        = DocumentKestrin::newFromStreamTitle<SavedLinkSource>(*data, QFileInfo(path).fileName());
    if (!saved)
        return SourceReading::Unreachable;
    const bool copied = saved->copyToPasteboardAtPage(pasteboard, selection, page);
    saved->close();
    return copied ? SourceReading::Read : SourceReading::NothingNamed;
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
