// TableData: the cells that write what stands in them, images included.
#include "webexport/table_data.h"

#include "webexport/html_record.h"
#include "webexport/html_text.h"
#include "webexport/jpegger.h"
#include "webexport/link_address.h"
#include "webexport/own_html_role.h"
#include "webexport/page_html_record.h"
#include "webexport/text_to_html.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "canvas/picture_painted_later.h"
#include "graphics/text_graphic.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/page_order.h"

#include "platform/background_file_writes.h"
#include "platform/files.h"
#include "platform/gif_writer.h"
#include "platform/jpeg_writer.h"
#include "platform/logging.h"
#include "platform/sample_bitmap.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace moldra {

namespace {

// The application's GIF or JPEG flag, set for one picture and cleared
// however the picture ends.
class MakingPicture {
public:
    // Alpha is set for both kinds, on for a GIF and off for a JPEG, so a JPEG made after a GIF
    // does not inherit it. The destructor leaves alpha as it stands.
    explicit MakingPicture(bool gif)
    {
        if (AppTyphra* app = AppTyphra::shared()) {
            if (gif)
                app->setIsMakingGIF(true);
            else
                app->setIsMakingJPEG(true);
            app->setWantsAlpha(gif);
        }
    }
    // Both flags are cleared, whichever one was set. Two of these must therefore not overlap: the
    // end of the inner one would clear the flag under the outer one's picture.
    ~MakingPicture()
    {
        if (AppTyphra* app = AppTyphra::shared()) {
            app->setIsMakingGIF(false);
            app->setIsMakingJPEG(false);
        }
    }
    // A copy would clear the flags at its own end while the first still draws.
    MakingPicture(const MakingPicture&) = delete;
    MakingPicture& operator=(const MakingPicture&) = delete;
};

// The ground the page's pictures are shown on: the record's background
// colour unless the page's own colour is asked for. A JPEG is laid on it, a
// GIF's partly clear pixels too.
Color pageGround(const GraphicViewKestrin& view, const PageHtmlRecord& record)
{
    // A record that holds no colour falls through to the view's colour as well.
    if (!record.bgColorFromView() && record.bgColor())
        return *record.bgColor();
    return view.bgColor();
}

// The log gets the line in any case; the list is filled only where the caller gave one.
void noteLeftOut(const CellExport& target, const QString& name, const QString& why)
{
    qCWarning(lcDocuments).noquote() << QStringLiteral("Could not convert graphic to gif: %1: %2").arg(name, why);
    if (target.leftOut)
        target.leftOut->append(QStringLiteral("%1: %2").arg(name, why));
}

// The image's address inside the page ("gifs/<name>", the name encoded) and
// its file in the export folder; none when the name would leave the folder.
std::optional<QString> imageFile(const CellExport& target, const QString& name)
{
    return safeChildPath(QDir(target.folder).filePath(QStringLiteral("gifs")), name);
}

// Why the last picture was not drawn.
QString whyNotDrawn()
{
    // The reason is kept by GraphicView for the class and not for one picture, so it has to be
    // read before another picture is drawn.
    return GraphicView::exportError().isEmpty() ? QStringLiteral("It could not be drawn.") : GraphicView::exportError();
}

// The graphic's picture drawn on this thread, as pictureForTIFFUsingList
// draws it; null where none is made (whyNotDrawn).
QImage pictureDrawnNow(GraphicViewKestrin& view, const GraphicPtr& graphic, bool gif)
{
    // A named object, so that the flag stands until the returned picture is complete; an unnamed
    // one would be gone before the drawing began.
    MakingPicture making(gif);
    return view.pictureForTIFFUsingList(GraphicList { graphic }, true);
}

// Joined with "/" by hand because it is a page address and no file path; only the name is encoded,
// the separator stays.
QString imageAddress(const QString& name)
{
    return QStringLiteral("gifs/") + urlEncodedFileName(name);
}

// The texts are filled in by one arg call with several arguments, which replaces in a single pass:
// a "%2" inside a comment or an address stays text and is not taken for a place to fill. The link
// and the alternate text are escaped because they stand between quotes.
QString imageTag(const QString& name, int width, int height, const QString& alt, const QString& href)
{
    if (href.isEmpty())
        return QStringLiteral("<IMG SRC=\"%1\" WIDTH=%2 HEIGHT=%3 BORDER=0 ALT=\"%4\"><BR>")
            .arg(imageAddress(name), QString::number(width), QString::number(height), htmlEscaped(alt));
    return QStringLiteral("<A HREF=\"%1\"><IMG SRC=\"%2\"  WIDTH=%3 HEIGHT=%4 BORDER=0 ALT=\"%5\"></A><BR>")
        .arg(htmlEscaped(href), imageAddress(name), QString::number(width), QString::number(height), htmlEscaped(alt));
}

// The document's name as it stands in image names: its characters that are
// no letter or digit made "_".
QString cleanDocumentName(const DocumentTyphra* document)
{
    // Only the last suffix is dropped: "Plan.v2.doc" gives "Plan.v2", and the dot left in it
    // becomes "_". No document, or one without a name, gives "UNTITLED".
    const QString name = document ? QFileInfo(document->docName()).completeBaseName() : QString();
    return name.isEmpty() ? QStringLiteral("UNTITLED") : addUnderscores(name);
}

} // namespace

// Gives a cell with its box but without HTML code, enough to plan a table. The graphic must
// already be held by a shared pointer, as shared_from_this needs one.
std::shared_ptr<TableData> TableData::initForGraphicForViewPRecord(Graphic* graphic, GraphicView& view)
{
    return std::make_shared<TableData>(graphic, GraphicView::getBestBBoxOfArray(GraphicList { std::static_pointer_cast<Graphic>(graphic->shared_from_this()) }),
        view.bounds());
}

// A null array means failure, with the reason in why. The quality counts for a JPEG only.
QByteArray TableData::imageData(const QImage& picture, bool gif, int quality, QString* why)
{
    // The writers themselves, called with all they need: the files are made
    // on several threads at once.
    return gif ? writeGIFData(sampleBitmapOf(picture), true, why) : writeJPEGData(sampleBitmapOf(picture), quality, why);
}

// The caller's why is touched only on failure. Without data the file is not opened at all, so an
// earlier file at the path stays.
bool TableData::outputImagePathUseGifferPRecord(const QImage& picture, const QString& path, bool gif,
    const PageHtmlRecord& record, QString* why)
{
    QString reason;
    const QByteArray data = imageData(picture, gif, record.compressionFactor(), &reason);
    const bool written = !data.isNull() && writeFileAtomically(path, data, &reason);
    if (!written && why)
        *why = reason;
    return written;
}

// With a writer, true means only that the file was handed over; whether it was written is known in
// CellsBeingWritten::settle. Without one, the maker runs here and a failure is named at once.
bool TableData::writeImageFile(const CellExport& target, const QString& name, const QString& file,
    std::function<QByteArray(QString*)> make)
{
    // Noted before the writing, so the list of made files also holds one whose writing fails
    // later.
    noteMadeFile(target.made, file);
    if (target.writes) {
        // Read before write is called, so that it is the number of this very file; settle asks for
        // the failure under it.
        imageWrite_ = target.writes->handedOver();
        imageName_ = name;
        return target.writes->write(file, std::move(make));
    }
    QString why;
    const QByteArray data = make(&why);
    if (data.isNull() || !writeFileAtomically(file, data, &why)) {
        noteLeftOut(target, name, why);
        return false;
    }
    return true;
}

// Splits the work on a picture in two: the returned function runs wherever the file is written,
// while imageWrittenHere_ stays with the cell for settle to call if the painting turns out to need
// the view's thread.
std::function<QByteArray(QString*)> TableData::makerOf(PicturePaintedLater picture,
    std::function<QByteArray(const QImage&, QString*)> encoded, std::function<QImage()> drawnNow, const QString& path)
{
    // The picture is already drawn and only the encoding is left. No second way is set up, so a
    // failure here is final.
    if (!picture.paint)
        return [drawn = std::move(picture.picture), encoded = std::move(encoded)](QString* why) {
            return encoded(drawn, why);
        };
    // Shared by the cell and the maker, since neither knows which of them ends first, and atomic
    // because the writer's thread sets it.
    auto needsView = std::make_shared<std::atomic<bool>>(false);
    imageNeedsViewThread_ = needsView;
    // Takes a copy of encoded, as the maker returned below moves the original away; swapping the
    // two would leave this one empty.
    imageWrittenHere_ = [drawnNow = std::move(drawnNow), encoded, path](QString* why) {
        const QImage drawn = drawnNow();
        if (drawn.isNull()) {
            *why = whyNotDrawn();
            return false;
        }
        const QByteArray data = encoded(drawn, why);
        return !data.isNull() && writeFileAtomically(path, data, why);
    };
    // Only a null painting raises the flag. A picture that was painted but could not be encoded
    // leaves it down, since drawing it again would not help.
    return [paint = std::move(picture.paint), needsView, encoded = std::move(encoded)](QString* why) {
        const QImage drawn = paint();
        if (drawn.isNull()) {
            needsView->store(true);
            *why = QStringLiteral("The picture needs the PostScript server.");
            return QByteArray();
        }
        return encoded(drawn, why);
    };
}

// The cases are tried in order: a text becomes HTML, a link with its own image address becomes a
// tag to that address, and what is left is drawn into a file. A null result means the graphic gets
// no cell.
std::shared_ptr<TableData> TableData::initForGraphicInPRecord(Graphic* graphic, const CellExport& target,
    GraphicViewKestrin& view, const PageHtmlRecord& record)
{
    auto cell = initForGraphicForViewPRecord(graphic, view);
    // Pages are counted from 0 inside and from 1 in messages: pageIndex 0 reads "page 1".
    const auto linkLeftOut = [&target, graphic](const QString& problem) {
        if (target.leftOut)
            target.leftOut->append(QStringLiteral("%1 on page %2: %3; the link is left out.")
                                       .arg(nameOfGraphic(*graphic))
                                       .arg(target.pageIndex + 1)
                                       .arg(problem));
    };
    if (auto* text = dynamic_cast<TextGraphic*>(graphic)) {
        const ExportedLinks links { target.folder, linkLeftOut };
        cell->setHtmlCode(target.texts ? target.texts->htmlFor(*text, record, target.document, links)
                                       : TextToHTML::HTMLForTextGraphic(*text, record, target.document, links));
        return cell;
    }
    // Without a record the empty ExportedLink leaves href empty, and the image stands without an
    // anchor. A link with a problem loses the link only; the cell is still made.
    const std::shared_ptr<HTMLRecord> link = graphic->htmlRecord();
    const ExportedLink exported = link ? exportedLinkOf(*link, target.document, target.folder) : ExportedLink {};
    if (!exported.problem.isEmpty())
        linkLeftOut(exported.problem);
    const QString& href = exported.href;
    const int width = int(cell->gRect().width()), height = int(cell->gRect().height());
    // No file is made for such an image, so this comes before the check of the box and before any
    // drawing. The size in the tag is the box cut to whole numbers: 120.7 gives 120.
    if (link && !link->altImageURL().isEmpty()) {
        const QString image = QStringLiteral("<IMG SRC=\"%1\" BORDER=0  WIDTH=%2 HEIGHT=%3>")
                                  .arg(htmlEscaped(link->altImageURL()), QString::number(width), QString::number(height));
        cell->setHtmlCode(href.isEmpty() ? image
                                         : QStringLiteral("<A HREF=\"%1\">").arg(htmlEscaped(href)) + image
                    + QStringLiteral("</A>"));
        return cell;
    }

    // A box without width or height holds no pixel to draw.
    const Rect& box = cell->gRect();
    // Rounded up, so a hairline 0.2 wide counts as 1 and is drawn, while 0 or less is left out.
    // Written as a negation so that a size that is no number is left out too.
    if (!(std::ceil(box.width()) >= 1 && std::ceil(box.height()) >= 1)) {
        if (target.leftOut)
            target.leftOut->append(QStringLiteral("%1 on page %2: its box is %3 x %4 points, so it has nothing to show.")
                                       .arg(nameOfGraphic(*graphic))
                                       .arg(target.pageIndex + 1)
                                       .arg(QLocale::c().toString(double(box.width()), 'g', 4),
                                           QLocale::c().toString(double(box.height()), 'g', 4)));
        return nullptr;
    }
    const bool gif = view.html().useGiffer();
    // Page index and identifier keep the names of one document's images apart: "Plan", page index
    // 2, graphic 17 gives "Plan_2_17.gif" where the name fits.
    const QString name = fittedFileName(cleanDocumentName(target.document),
        QStringLiteral("_%1_%2.%3")
            .arg(QString::number(target.pageIndex), QString::number(graphic->identifier()),
                gif ? QStringLiteral("gif") : QStringLiteral("jpg")));
    // Settled before the drawing, so a refused name costs no picture.
    const std::optional<QString> file = imageFile(target, name);
    if (!file) {
        noteLeftOut(target, name, QStringLiteral("The name cannot be written in the folder."));
        return nullptr;
    }
    const GraphicPtr shared = std::static_pointer_cast<Graphic>(graphic->shared_from_this());
    // With a writer, the picture is painted on its thread with the encoding
    // where it can be; the view goes on with the next graphic.
    PicturePaintedLater picture;
    // The flag covers only the call made here. The painting kept for later runs after it is
    // cleared and cannot count on it.
    if (target.writes) {
        MakingPicture making(gif);
        picture = pictureForTIFFPaintedLater(view, GraphicList { shared }, true);
    } else {
        picture.picture = pictureDrawnNow(view, shared, gif);
    }
    if (!picture.paint && picture.picture.isNull()) {
        noteLeftOut(target, name, whyNotDrawn());
        return nullptr;
    }
    // Read before the picture is moved into makerOf. The tag needs the size now, though the
    // painting may still be to come.
    const QSize size = picture.paint ? picture.size : picture.picture.size();
    // Laid on its ground with the encoding, away from the drawing: a GIF
    // keeps only its wholly clear pixels clear, so that a half clear part
    // shows the page through as it does on the page.
    const QColor ground = pageGround(view, record).toQColor();
    // Ground and quality are taken as values, so the encoding on the writer's thread touches
    // neither the view nor the record.
    const int quality = record.compressionFactor();
    const auto encoded = [gif, ground, quality](const QImage& drawn, QString* why) {
        return imageData(gif ? pictureMattedOnBackground(drawn, ground) : pictureOnBackground(drawn, ground), gif,
            quality, why);
    };
    // The fallback refers to the view, which must live until settle has run; the graphic is kept
    // alive by its shared pointer.
    BackgroundFileWrites::Maker make = cell->makerOf(std::move(picture), encoded,
        [&view, shared, gif] { return pictureDrawnNow(view, shared, gif); }, *file);
    if (!cell->writeImageFile(target, name, *file, std::move(make)))
        return nullptr;
    cell->imageFile_ = *file;
    const QString comment = link ? link->comment() : QString();
    const QString alt = comment.isEmpty() ? QStringLiteral(" ") : comment;
    // Such a graphic gets the image tag without an anchor and the link beside it, and places both
    // in its own code.
    if (const auto* own = dynamic_cast<const OwnHtmlRole*>(graphic)) {
        cell->setHtmlCode(own->htmlCodeInPath(target, imageTag(name, size.width(), size.height(), alt, QString()), href));
        return cell;
    }
    cell->setHtmlCode(imageTag(name, size.width(), size.height(), alt, href));
    return cell;
}

// number counts from 1: for 3 the file is "Mini_3.gif" or "Mini_3.jpg", the text begins "3 : ",
// and the title is asked for at index 2.
std::shared_ptr<TableData> TableData::initForGraphicViewInHrefNumberPRecord(GraphicViewKestrin* view,
    const CellExport& target, const QString& href, int number, const PageHtmlRecord& record)
{
    if (!view)
        return nullptr;
    const bool gif = view->html().useGiffer();
    const QString name = QStringLiteral("Mini_%1.%2").arg(number).arg(gif ? QStringLiteral("gif") : QStringLiteral("jpg"));
    // With a writer, the page is read here and its picture painted and
    // scaled on the writer's thread with the encoding where it can be.
    PicturePaintedLater picture;
    {
        MakingPicture making(gif);
        if (target.writes)
            picture = PageOrder::thumbnailPaintedLater(view, 160, 160);
        else
            picture.picture = PageOrder::getImageFromViewWidthHeight(view, 160, 160);
    }
    // A picture that could not be made has an empty size, so one test serves the drawn and the
    // postponed kind.
    const QSize size = picture.paint ? picture.size : picture.picture.size();
    if (size.isEmpty()) {
        qCWarning(lcDocuments, "Could not get view's image - you might try a text TOC");
        noteLeftOut(target, name, QStringLiteral("The page's picture could not be made."));
        return nullptr;
    }
    // The cell has no graphic; code that lays out or writes cells has to test graphic() before
    // using it.
    auto cell = std::make_shared<TableData>(nullptr, Rect(0, 0, float(size.width()), float(size.height())),
        view->bounds());
    cell->setHREF(href);
    const std::optional<QString> file = imageFile(target, name);
    if (!file) {
        noteLeftOut(target, name, QStringLiteral("The name cannot be written in the folder."));
        return nullptr;
    }
    const int quality = record.compressionFactor();
    const auto encoded = [gif, quality](const QImage& drawn, QString* why) {
        return imageData(drawn, gif, quality, why);
    };
    // The view is held by its bare pointer and must outlive settle. The fallback sets the flag
    // anew, the one above being cleared by then.
    BackgroundFileWrites::Maker make = cell->makerOf(std::move(picture), encoded,
        [view, gif] {
            MakingPicture making(gif);
            return PageOrder::getImageFromViewWidthHeight(view, 160, 160);
        },
        *file);
    if (!cell->writeImageFile(target, name, *file, std::move(make)))
        return nullptr;
    const QString title = HTMLRecord::titleForCountNameDoc(number - 1,
        target.document ? target.document->docName() : QString(), target.document);
    cell->setHtmlCode(imageTag(name, size.width(), size.height(), QStringLiteral("%1 : %2").arg(number).arg(title),
        href));
    return cell;
}

CellsBeingWritten::CellsBeingWritten(const CellExport& target)
    : target_(target)
{
}

// Each cell collects its messages in a list of its own, so that a failure found only in settle
// still comes out in the order of the calls. The pointer to that list is good only while make
// runs, as the list is moved afterwards.
void CellsBeingWritten::add(const std::function<std::shared_ptr<TableData>(const CellExport&)>& make)
{
    Made made;
    CellExport target = target_;
    target.leftOut = &made.leftOut;
    made.cell = make(target);
    made_.push_back(std::move(made));
}

// Returns one entry for each add, in the same order, null where nothing could be made. Runs on the
// thread that may use the view, since pictures that need it are drawn here.
std::vector<std::shared_ptr<TableData>> CellsBeingWritten::settle()
{
    // Failures are complete only once the writer is done, so this comes before the first
    // failureOf.
    if (target_.writes)
        target_.writes->finish();
    std::vector<std::shared_ptr<TableData>> cells;
    cells.reserve(made_.size());
    for (Made& made : made_) {
        if (made.cell && made.cell->imageWrite_ >= 0) {
            if (const BackgroundFileWrites::Failure* failed = target_.writes->failureOf(made.cell->imageWrite_)) {
                QString why = failed->reason;
                const bool needsView = made.cell->imageNeedsViewThread_ && *made.cell->imageNeedsViewThread_;
                // The second try is made only for a painting that needed the view. If it fails
                // too, its reason replaces the writer's where it gives one.
                if (!needsView || !made.cell->imageWrittenHere_(&why)) {
                    noteLeftOut(CellExport { target_.folder, nullptr, 0, &made.leftOut, {}, nullptr },
                        made.cell->imageName_, why);
                    made.cell = nullptr;
                }
            }
            if (made.cell) {
                // Drops the fallback and with it the graphic and the view it refers to; the cell
                // may live longer than they do.
                made.cell->imageWrite_ = -1;
                made.cell->imageNeedsViewThread_ = nullptr;
                made.cell->imageWrittenHere_ = nullptr;
            }
        }
        if (target_.leftOut)
            target_.leftOut->append(made.leftOut);
        cells.push_back(std::move(made.cell));
    }
    made_.clear();
    return cells;
}

} // namespace moldra
