// Image: making and refilling, identity and inspectors, object links, and
// the clicks that open a link's source.
#include "graphics/image.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/desktop_images.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/file_panels.h"
#include "platform/logging.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"

#include <cmath>

namespace moldra {

// Makes a page graphic out of a picture from a file, data, the pasteboard or another picture, and
// keeps it in step with an optional link to a source file. Pictures that are read must be valid
// and pass checkImage before they replace image_; setUp then takes the natural size from them and
// resets the scale. Refilling goes through resetImage and answers an area to redraw, where an
// empty rectangle means that nothing was read. The link methods rely on that answer, and the icon
// and link button flags decide which images are never refilled from their link.
MOLDRA_DEFINE_CLASS(Image, Graphic, 421)

Image::Image() = default;
Image::~Image() = default;

bool Image::canInitWithPasteboard(const Pasteboard& pasteboard)
{
    return pasteboard.includesType(QString::fromLatin1(kGraphicsListPboardType)) || pasteboard.holdsPicture();
}

Graphic* Image::init()
{
    Graphic::init();
    // A size of 1 by 1 stands in until a picture arrives, so resetImage, which divides by
    // originalSize_, never meets a zero left by init.
    originalSize_ = Size(1, 1);
    bounds_.size = Size(1, 1);
    outerBounds_ = bounds_;
    return this;
}

Image* Image::initEmpty()
{
    init();
    return finishedWithInit();
}

Image* Image::initWithFile(const QString& path, QString* error)
{
    init();
    std::shared_ptr<RotImage> picture = RotImage::initWithContentsOfFile(path, error);
    if (!picture || !picture->isValid() || !checkImage(*picture, error)) {
        // A reader that gives no picture was handed the error to fill itself; only a picture that
        // was read but is not valid needs its text set here.
        if (picture && !picture->isValid() && error)
            *error = QStringLiteral("The picture has no size.");
        return nullptr;
    }
    image_ = std::move(picture);
    setUp();
    return finishedWithInit();
}

Image* Image::initWithData(const QByteArray& data, QString* error)
{
    init();
    // Empty data fails without touching the error, so a caller must go by the null result and not
    // by the text.
    if (data.isEmpty())
        return nullptr;
    std::shared_ptr<RotImage> picture = RotImage::initWithData(data, error);
    if (!picture || !picture->isValid() || !checkImage(*picture, error))
        return nullptr;
    image_ = std::move(picture);
    setUp();
    return finishedWithInit();
}

Image* Image::initWithPasteboard(const Pasteboard& pasteboard, QString* error)
{
    init();
    std::shared_ptr<RotImage> picture = RotImage::initWithPasteboard(pasteboard, error);
    if (!picture || !picture->isValid() || !checkImage(*picture, error))
        return nullptr;
    image_ = std::move(picture);
    setUp();
    return finishedWithInit();
}

Image* Image::initWithImage(const std::shared_ptr<RotImage>& picture)
{
    init();
    // Null and invalid pictures are refused there, but checkImage is not run on this path.
    if (!doInitFromImage(picture))
        return nullptr;
    return finishedWithInit();
}

Image* Image::initFromIcon(const std::shared_ptr<RotImage>& icon)
{
    if (!initWithImage(icon))
        return nullptr;
    // Set only after the picture is in place. From then on the image cannot be kept as a link
    // alone, is not refreshed from its source, and opens it on a plain double click.
    iFlags_.amIcon = 1;
    return this;
}

Image* Image::initWithLinkButton()
{
    if (!initWithImage(linkButtonPicture(false)))
        return nullptr;
    amLinkButton_ = true;
    return this;
}

std::shared_ptr<RotImage> Image::linkButtonPicture(bool highlighted)
{
    // Built at the first call and shared by all link buttons from then on. trackLinkButtonAtInView
    // puts these very objects into image_, so code that alters a button's picture in place would
    // alter every button that shows it.
    static const std::shared_ptr<RotImage> plain = RotImage::initWithPixels(linkButtonImage(false));
    static const std::shared_ptr<RotImage> pressed = RotImage::initWithPixels(linkButtonImage(true));
    return highlighted ? pressed : plain;
}

Image* Image::doInitFromImage(const std::shared_ptr<RotImage>& picture)
{
    if (!picture || !picture->isValid())
        return nullptr;
    // The image gets a RotImage of its own made from the given one, unlike resetImage, which keeps
    // the pointer it is handed.
    image_ = RotImage::initWithImage(*picture);
    setUp();
    return this;
}

// Puts the frame back to the picture's natural size at scale 1 but leaves its origin alone. A
// caller that needs the former frame has to save it first, as setLink does.
Image* Image::setUp()
{
    if (image_ && image_->isValid())
        originalSize_ = image_->size();
    bounds_.size = originalSize_;
    xShear_ = 0;
    yShear_ = 1;
    xscale_ = 1;
    yscale_ = 1;
    freeCacheAndRecalc();
    return this;
}

Rect Image::resetImage(const std::shared_ptr<RotImage>& picture)
{
    if (!picture || !picture->isValid())
        return Rect();
    image_ = picture;
    const Rect e1 = extendedBounds();
    // The new picture in a frame of the old scale, centred where the old
    // frame was.
    const Size s = picture->size();
    // originalSize_ must still be the old picture's size here; setUp replaces it further down. A
    // frame 50 wide over an old width of 100 gives 100 for a new picture 200 wide.
    const float w = bounds_.size.width * s.width / originalSize_.width;
    const float h = bounds_.size.height * s.height / originalSize_.height;
    Rect frame = bounds_;
    if (std::isfinite(w) && std::isfinite(h)) {
        // Adding a half before the floor rounds the shift to the nearest whole point: a growth of
        // 25 moves the origin by floor(13) = 13.
        frame.origin.x -= std::floor((w - bounds_.size.width) / 2 + 0.5f);
        frame.origin.y -= std::floor((h - bounds_.size.height) / 2 + 0.5f);
        frame.size = Size(w, h);
    }
    setBounds(frame);
    const Rect e2 = extendedBounds();
    setUp();
    return unionRect(e1, e2);
}

Rect Image::reinitFromFile(const QString& path, QString* error)
{
    std::shared_ptr<RotImage> picture = RotImage::initWithContentsOfFile(path, error);
    // On failure the old picture and frame stay as they are, and the empty rectangle tells the
    // caller so.
    if (!picture || !picture->isValid() || !checkImage(*picture, error))
        return Rect();
    return resetImage(picture);
}

Rect Image::reinitWithData(const QByteArray& data, QString* error)
{
    std::shared_ptr<RotImage> picture = RotImage::initWithData(data, error);
    if (!picture || !picture->isValid() || !checkImage(*picture, error))
        return Rect();
    return resetImage(picture);
}

Rect Image::reinitWithPasteboard(const Pasteboard& pasteboard, QString* error)
{
    std::shared_ptr<RotImage> picture = RotImage::initWithPasteboard(pasteboard, error);
    if (!picture || !picture->isValid() || !checkImage(*picture, error))
        return Rect();
    return resetImage(picture);
}

QString Image::title() const
{
    const ImageRep* rep = image_ ? image_->bestRepresentation() : nullptr;
    // A bitmap is named for the file kind it came as: a photograph placed
    // from a JPEG file is no TIFF to the user.
    const auto bitmapName = [rep] {
        switch (rep->format()) {
        case ImageFormat::JPEG: return kestrinLibText("JPEG Image");
        case ImageFormat::GIF: return kestrinLibText("GIF Image");
        default: return kestrinLibText("TIFF Image");
        }
    };
    // The test for no representation has to come first, because bitmapName reads through rep.
    // Bitmaps other than JPEG and GIF take the TIFF name.
    const QString name = !rep ? kestrinLibText("Image") : rep->isBitmap() ? bitmapName() : kestrinLibText("EPS Image");
    if (link_)
        return kestrinLibText("Linked") + QLatin1Char(' ') + name;
    return name;
}

Object* Image::defaultInspector() const
{
    InspectorControllerRole* controller = inspectorController();
    if (!controller)
        return nullptr;
    // An image without a picture, such as a placeholder for a lost source, gets the EPS inspector.
    return image_ && image_->bitmap() ? controller->tiffInspector() : controller->epsInspector();
}

float Image::naturalAspectRatio() const
{
    // A picture 300 by 200 gives 1.5; a height of 0 gives 1 in place of a division by zero.
    return originalSize_.height != 0 ? originalSize_.width / originalSize_.height : 1.0f;
}

bool Image::isOpaque() const
{
    return image_ && image_->isOpaque();
}

// ----- Object links -------------------------------------------------------------------

QString Image::linkSourceFilename() const
{
    const auto* link = dynamic_cast<const DataLink*>(link_.get());
    return link ? link->sourceFilename() : QString();
}

void Image::setLink(ObjectPtr link)
{
    link_ = std::move(link);
    mightBeLinked_ = true;
    auto* dataLink = dynamic_cast<DataLink*>(link_.get());
    // The button's picture is its own and the link serves only to open the source, so no update
    // may replace it.
    if (amLinkButton_ && dataLink)
        dataLink->setUpdateMode(DataLink::UpdateNever);
    if (!link_ || (dataLink && dataLink->isDocumentLink()))
        dontCopyLinkLocally_ = false;
    // Most calls end here: only an image kept as a link alone, with no picture yet and a file
    // link, goes on to read.
    if (!dontCopyLinkLocally_ || image_ || !dataLink)
        return;
    // A link-only image just read: its picture comes from the source file,
    // in the frame it was saved with.
    const QString name = dataLink->sourceFilename();
    // A successful read ends in setUp, which overwrites the frame's size, so the saved frame is
    // taken now and put back below.
    const Rect saved = bounds_;
    const float rotation = rotation_;
    // The user is asked for the file only when the recorded one could not be read; findLinkedFile
    // then loads the picture itself.
    bool read = !name.isEmpty() && !isEmptyRect(reinitFromFile(name));
    if (!read && !name.isEmpty())
        read = findLinkedFile(name);
    if (!read) {
        // The source is gone: the image stays as a placeholder that keeps its
        // link and frame, so that saving keeps the link.
        qCWarning(lcGraphics, "The linked picture %s cannot be read; the image keeps its link", qPrintable(name));
        return;
    }
    setBounds(saved);
    rotation_ = rotation;
    freeCacheAndRecalc();
    dataLink->noteSourceRead();
}

void Image::reviveLink(Object* manager)
{
    auto link = std::dynamic_pointer_cast<DataLink>(link_);
    auto* links = dynamic_cast<DataLinkManager*>(manager);
    if (!link || !links)
        return;
    links->addLinkAt(link, selection());
    // A second chance for an image still without a picture: setLink runs again with the same link
    // and tries the source. It takes its argument by value, so handing it link_ itself is no
    // problem.
    if (!image_)
        setLink(link_);
}

bool Image::canKeepOnlyLink() const
{
    // A file's icon and the link button are pictures of their own, never
    // read from the linked file; a link to a document (a folder, not a
    // picture) must keep its picture or reopening would lose it.
    const auto* dataLink = dynamic_cast<const DataLink*>(link_.get());
    return link_ && !amLinkButton_ && !iFlags_.amIcon && !(dataLink && dataLink->isDocumentLink());
}

void Image::setDontCopyLinkLocally(bool flag)
{
    // The wish is dropped silently when the image cannot be rebuilt from its link. With no link
    // set the answer is false, so the link has to be set before this is called.
    dontCopyLinkLocally_ = flag && canKeepOnlyLink();
}

bool Image::findLinkedFile(const QString& filename)
{
    qCWarning(lcGraphics, "Could not locate file %s", qPrintable(filename));
    if (filename.isEmpty())
        return false;
    const QString message = moldraText("Source Image File %s. Try to find it?");
    if (runAlert(moldraText("Linked Image"), QString(message).replace(QStringLiteral("%s"), filename),
            kestrinLibText("OK"), kestrinLibText("Cancel"))
        != AlertDefaultReturn)
        return false;
    OpenPanel panel;
    panel.setTitle(moldraText("Find Image Source"));
    if (panel.runModal() != PanelOKButton)
        return false;
    const QString chosen = panel.filename();
    auto* old = dynamic_cast<DataLink*>(link_.get());
    if (!old || chosen.isEmpty())
        return false;
    // The picture is read before the link is renamed, so an unreadable choice leaves the link
    // pointing at its old source.
    if (isEmptyRect(reinitFromFile(chosen)))
        return false;
    old->setSourceFilename(chosen);
    return true;
}

Rect Image::updateFromLink()
{
    auto* dataLink = dynamic_cast<DataLink*>(link_.get());
    // (A link to a document updates through its manager.)
    if (!dataLink || dataLink->isDocumentLink() || !dataLink->sourceChanged()
        || dataLink->updateMode() == DataLink::UpdateNever || amLinkButton_ || iFlags_.amIcon)
        return Rect();
    const Rect area = reinitFromFile(dataLink->sourceFilename());
    dataLink->noteSourceRead();
    return area;
}

bool Image::handleEventAtInView(const Event& event, Point p, GraphicView* view)
{
    if (!mouseInRect(p, bounds_, false))
        return false;
    // A selected button, or a click with a modifier, is not tracked, which leaves the click to the
    // caller for selecting or moving the button.
    if (amLinkButton_ && !isSelected()
        && !event.hasModifier(ShiftKeyFlag | ControlKeyFlag | AlternateKeyFlag)) {
        trackLinkButtonAtInView(event, p, view);
        return true;
    }
    auto* dataLink = dynamic_cast<DataLink*>(link_.get());
    if (!dataLink || event.clickCount != 2)
        return false;
    // An icon opens on a double click alone, an ordinary linked picture only with Control held as
    // well; otherwise false passes the click on.
    if (iFlags_.amIcon || (event.modifierFlags & ControlKeyFlag)) {
        dataLink->openSource();
        return true;
    }
    return false;
}

void Image::trackLinkButtonAtInView(const Event& event, Point, GraphicView* view)
{
    PageCanvasRole* canvas = pageCanvas(view);
    bool pressed = false;
    const auto show = [&](bool highlighted) {
        // Drags that do not cross the button's edge change nothing and cost no redraw.
        if (highlighted == pressed)
            return;
        pressed = highlighted;
        image_ = linkButtonPicture(highlighted);
        freeCache();
        if (canvas)
            canvas->cacheAndUpdateLinks(extendedBounds(), false);
    };
    show(true);
    Event current = event;
    while (current && !current.is(EventType::LeftMouseUp)) {
        current = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        if (!current)
            break;
        // The mouse-up event passes through here too before the loop ends, so the place of release
        // decides. Without a canvas the first event already lifts the button.
        show(canvas && mouseInRect(canvas->pagePointOfEvent(current), bounds_, false));
    }
    // Read before show(false) clears pressed. If the events ran out without a mouse-up, the source
    // is not opened.
    const bool openIt = pressed && current.is(EventType::LeftMouseUp);
    show(false);
    if (openIt)
        if (auto* dataLink = dynamic_cast<DataLink*>(link_.get()))
            dataLink->openSource();
}

int Image::cornerMask() const
{
    // One bit for each knob: a link button offers its four corners and no others.
    if (amLinkButton_)
        return (1 << KnobUpperLeft) | (1 << KnobLowerRight) | (1 << KnobUpperRight) | (1 << KnobLowerLeft);
    return Graphic::cornerMask();
}

bool Image::constrainByDefault() const
{
    return amLinkButton_ || iFlags_.amIcon;
}

} // namespace moldra
