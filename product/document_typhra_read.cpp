// Reading the archive "document.moldra": every version the reader accepts,
// the paper-size repair and the identifier counter.
//
// Nothing of the document changes until the whole archive has been read, so
// a damaged file (on Open or on Revert) leaves the document as it was.
#include "product/document_typhra.h"

#include "canvas/graphic_view_typhra.h"
#include "graphics/graphic.h"
#include "platform/archive_objects.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"
#include "webexport/page_html_record.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace moldra {

namespace {

int highestIdentifierOf(const std::vector<ObjectPtr>& pages)
{
    int highest = 0;
    for (const ObjectPtr& each : pages)
        if (auto* page = dynamic_cast<GraphicViewKestrin*>(each.get()))
            highest = std::max(highest, page->highestIdentifier());
    return highest + 1;
}

// A copy of the shared print settings, or the platform's defaults.
std::shared_ptr<PrintInfo> copyOfSharedPrintInfo()
{
    if (std::shared_ptr<PrintInfo> shared = PrintInfo::sharedPrintInfo())
        return std::make_shared<PrintInfo>(*shared);
    return std::make_shared<PrintInfo>();
}

} // namespace

int DocumentTyphra::highestIdentifier() const
{
    return highestIdentifierOf(pageList_);
}

std::vector<ObjectPtr> DocumentTyphra::pagesFromObject(const ObjectPtr& object) const
{
    // An array, or the list class of the earlier platform.
    std::vector<ObjectPtr> pages = ArrayObject::elementsOf(object);
    const ClassInfo* pageClass = viewClass();
    for (const ObjectPtr& page : pages) {
        // Only canvases of the page class become pages: an archive may hold
        // any registered class.
        if (!page || !dynamic_cast<GraphicViewKestrin*>(page.get()) || (pageClass && !page->isKindOf(*pageClass)))
            throw std::runtime_error("the page list holds something that is not a page");
    }
    if (pages.empty())
        throw std::runtime_error("the document has no pages");
    return pages;
}

void DocumentTyphra::readVFive(Unarchiver& coder, const std::vector<ObjectPtr>& pages)
{
    try {
        unsigned char flag = 0;
        coder.decodeValuesOfObjCTypes("C", flag);
        isHTML_ = flag != 0;
        if (flag) {
            // The HTML settings of this layout: the pages' records, then the
            // master record. The pages keep their records nowadays.
            PageHtmlManager reader([&pages] {
                std::vector<GraphicViewKestrin*> views;
                for (const ObjectPtr& page : pages)
                    views.push_back(dynamic_cast<GraphicViewKestrin*>(page.get()));
                return views;
            });
            reader.readVars(coder);
            htmlMasterRecord_ = reader.masterRecord();
        }
    } catch (const std::exception& error) {
        // The extension is the last thing of its layout: the pages read
        // before it stand.
        qCWarning(lcDocuments, "Document HTML settings not readable: %s", error.what());
    }
}

bool DocumentTyphra::coreReadFrameSize(Unarchiver& coder, Rect* frame)
{
    bool result = true;
    int identifier = 0;
    std::vector<ObjectPtr> pages;
    int index = 0;
    std::shared_ptr<PrintInfo> printInfo;
    const ObjectPtr oldMaster = htmlMasterRecord_;
    const bool oldIsHTML = isHTML_;
    try {
        int version = 0;
        coder.decodeValuesOfObjCTypes("i", version);
        try {
            printInfo = coder.decodeObject<PrintInfo>();
        } catch (const ArchiveError& error) {
            // Only an object read whole but of another class can be stepped
            // over; a damaged stream cannot be read past.
            if (error.kind() != ArchiveErrorKind::UnexpectedClass)
                throw;
            printInfo.reset();
        }
        if (!printInfo)
            printInfo = copyOfSharedPrintInfo();
        const Rect windowRect = coder.decodeRect();
        if (frame)
            *frame = windowRect;

        htmlMasterRecord_.reset();
        if (version <= 3) {
            pages = pagesFromObject(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { coder.decodeObject() }));
        } else {
            coder.decodeValuesOfObjCTypes("i", index);
            pages = pagesFromObject(coder.decodeObject());
            if (index < 0 || index >= int(pages.size())) {
                qCWarning(lcDocuments, "Document: current page %d of %d pages; showing the first", index + 1, int(pages.size()));
                index = 0;
            }
            if (version == 5)
                readVFive(coder, pages);
            if (version >= 6)
                htmlMasterRecord_ = coder.decodeObject();
            if (version >= 7)
                coder.decodeValuesOfObjCTypes("i", identifier);
        }

        // Print settings without a paper size take the first shown page's.
        if (!printInfo->hasPaperSize()) {
            try {
                auto* page = dynamic_cast<QWidget*>(pages[std::size_t(index)].get());
                const float w = float(page->width());
                const float h = float(page->height());
                if (w > h)
                    printInfo->setOrientation(PrintInfo::Orientation::Landscape);
                printInfo->setPaperSize(Size(w, h));
            } catch (const std::exception& error) {
                qCWarning(lcDocuments, "Failed attempt to adjust recalcitrant PrintInfo: %s. You may want to run the PageLayout Panel...",
                    error.what());
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcDocuments, "ERROR, DOC: Error %s for reading in document:", error.what());
        result = false;
    }

    if (!result) {
        htmlMasterRecord_ = oldMaster;
        isHTML_ = oldIsHTML;
        return false;
    }

    printInfo_ = std::move(printInfo);
    pageList_ = std::move(pages);
    // The manager is made again from the record just read.
    pageHtmlManager_.reset();
    view_ = pageList_[std::size_t(index)];
    // The counter only ever rises: above every identifier on the pages, and
    // above the stored one of a layout that keeps it.
    Graphic::updateCurrentGraphicIdentifier(highestIdentifier());
    if (identifier > 0 && identifier <= Graphic::largestIdentifier + 1)
        Graphic::updateCurrentGraphicIdentifier(identifier);
    isHTML_ = true;
    return true;
}

bool DocumentTyphra::loadDocumentFrameSize(const QByteArray& data, Rect* frame)
{
    try {
        Unarchiver coder(data);
        Rect scratch;
        return coreReadFrameSize(coder, frame ? frame : &scratch);
    } catch (const std::exception& error) {
        qCWarning(lcDocuments, "ERROR, DOC: Error %s for reading in document:", error.what());
        return false;
    }
}

// --- Files of the earlier product ------------------------------------------------------

QString DocumentTyphra::realNameFor(const QString& path)
{
    const QFileInfo info(path);
    const QString withoutExtension = info.suffix().isEmpty()
        ? path
        : QDir(info.path()).filePath(info.completeBaseName());
    return QDir(withoutExtension).filePath(QStringLiteral("typhra"));
}

std::optional<QByteArray> DocumentTyphra::openStreamForFileIsOld(const QString& path, bool isOld)
{
    QString file = isOld ? realNameFor(path) : path;
    if (QFileInfo(file).isDir())
        file = QDir(file).filePath(QString::fromLatin1(documentFileName));
    // Only a regular file, and none larger than a document may be.
    RegularFileRead read = readRegularFile(file, largestDocumentFile);
    switch (read.status) {
    case RegularFileRead::Status::Read:
        return std::move(read.data);
    case RegularFileRead::Status::Missing:
        qCWarning(lcDocuments, "%s - file not found", qPrintable(file));
        break;
    case RegularFileRead::Status::NotRegular:
    case RegularFileRead::Status::TooLarge:
    case RegularFileRead::Status::Failed:
        qCWarning(lcDocuments, "%s - not a document file that can be read", qPrintable(file));
        break;
    }
    return std::nullopt;
}

bool DocumentTyphra::loadOldDocumentFrameSizeIsEvenOlder(const QString& path, Rect* frame, bool isEvenOlder)
{
    const std::optional<QByteArray> data = openStreamForFileIsOld(path, isEvenOlder);
    if (!data)
        return false;
    if (!loadDocumentFrameSize(*data, frame))
        return false;
    if (isEvenOlder) {
        // The earlier product's page is made again as a page of this one
        // (the page read is kept when no copy can be made: it is of the
        // page class already), on the printable area of paper without
        // margins.
        if (std::shared_ptr<GraphicViewKestrin> copy = GraphicViewTyphra::newFromGraphicView(currentPage())) {
            auto it = std::find(pageList_.begin(), pageList_.end(), view_);
            view_ = copy;
            if (it != pageList_.end())
                *it = copy;
        }
        printInfo_->setLeftMargin(0);
        printInfo_->setRightMargin(0);
        printInfo_->setTopMargin(0);
        printInfo_->setBottomMargin(0);
        if (GraphicViewKestrin* page = currentPage())
            page->setFrameSize(calcFrame(*printInfo_).size);
    }
    return true;
}

} // namespace moldra
