// GraphicView: the page's template image (choosing, finding again, showing,
// hiding, removing, dissolving, each one undo step) and placing pictures
// given as data.

#include "canvas/graphic_view.h"

#include "canvas/change.h"
#include "canvas/template_image_changes.h"

#include "graphics/background_image.h"
#include "graphics/image.h"

#include "platform/alert.h"
#include "platform/data_link.h"
#include "platform/file_panels.h"
#include "platform/image_rep.h"
#include "platform/logging.h"
#include "platform/string_table.h"
#include "platform/window.h"

namespace moldra {

namespace {

// The files a template may be made of: every picture the readers take.
QStringList templateFileTypes()
{
    QStringList types = imageFileTypes();
    types << QStringLiteral("jpg") << QStringLiteral("jpeg") << QStringLiteral("gif") << QStringLiteral("JPG")
          << QStringLiteral("JPEG") << QStringLiteral("GIF");
    return types;
}

// Runs `edit` inside a change of the class for the canvas.
template <class C>
void recorded(GraphicView* view, const std::function<void()>& edit)
{
    // The order matters: startChangeIn runs before the edit and endChange after it, so everything
    // the edit does falls between the two. The edit is called before this function returns, so
    // callers can let their lambdas capture local states by reference.
    const auto change = std::make_shared<C>(view);
    change->startChangeIn(view);
    edit();
    change->endChange();
}

} // namespace

// Takes the page's template settings as one value. The image is shared, not copied, so its
// dissolve is stored beside it: setTemplateState writes the dissolve into that same image object.
// Without an image the dissolve reads 1.
GraphicView::TemplateState GraphicView::templateState() const
{
    TemplateState state;
    state.hasImage = hasImage_;
    state.imageVisible = imageVisible_;
    state.image = templateImage_;
    state.path = templateImagePath_;
    state.dissolve = templateImage_ ? templateImage_->dissolve() : 1.0f;
    return state;
}

// Loading, removing, hiding and dissolving all end here, each passing a full state inside its own
// change. It records nothing itself, so a caller that wants an undo step must wrap it in
// recorded().
void GraphicView::setTemplateState(const TemplateState& state)
{
    // A state that claims an image but carries none counts as no image.
    hasImage_ = state.hasImage && state.image;
    imageVisible_ = state.imageVisible;
    templateImage_ = state.image;
    templateImagePath_ = state.path;
    if (templateImage_) {
        templateImage_->setDissolve(state.dissolve);
        const float one = 1;
        templateImage_->zoomGraphicToFrom(&zoom_, &one);
    }
    cleanUpDirt(this);
    dirty();
}

// A cancelled panel returns before anything is touched. After a choice the inspector is refreshed
// whether or not the file could be loaded.
void GraphicView::loadTemplateImage(Object*)
{
    if (Window* w = window())
        w->makeFirstResponder(this);
    OpenPanel panel;
    panel.setAllowsMultipleSelection(false);
    panel.setTitle(kestrinLibText("Open Background Image"));
    if (panel.runModalForTypes(templateFileTypes()) != PanelOKButton)
        return;
    initTemplateFromFile(panel.filename());
    updateInspector();
}

// The file is read before any change is opened, so a refused file leaves no undo step and returns
// false.
bool GraphicView::initTemplateFromFile(const QString& path)
{
    QString error;
    std::shared_ptr<BackgroundImage> image = BackgroundImage::initFromFileIn(path, bounds_.size, &error);
    if (!image) {
        // The page keeps the template it had.
        const QString format = kestrinLibText("Could not load background image file '%s'.");
        // The replacement works on a copy of the format and inserts the path as plain text, so a
        // percent sign in a file name is not taken for a placeholder.
        runAlert(kestrinLibText("Background Image"), QString(format).replace(QStringLiteral("%s"), path),
            kestrinLibText("OK"));
        qCWarning(lcCanvas) << "Template image" << path << "refused:" << error;
        return false;
    }
    // The new template is shown even if the former one was hidden, and its dissolve comes from the
    // new image, not from the former template.
    TemplateState state;
    state.hasImage = true;
    state.imageVisible = true;
    state.image = image;
    state.path = path;
    state.dissolve = image->dissolve();
    recorded<TemplateImageChange>(this, [&] { setTemplateState(state); });
    flushWindow();
    return true;
}

// Sets the fields directly, so no undo step arises, and on success hasImage_ and imageVisible_
// stay as they were. If the file can't be read, the user may look for it; declining, or a search
// that yields no image, unlinks the template. The answer is true in each of these cases.
bool GraphicView::reinitTemplateFromFile(const QString& path)
{
    std::shared_ptr<BackgroundImage> image = BackgroundImage::initFromFileIn(path, bounds_.size);
    if (image) {
        templateImage_ = image;
        templateImagePath_ = path;
    } else {
        const QString format = kestrinLibText("Could not find background image file '%s'. Do you wish to find it?.");
        const int answer = runAlert(kestrinLibText("Background Image"), QString(format).replace(QStringLiteral("%s"), path),
            kestrinLibText("Find..."), kestrinLibText("Cancel"));
        if (answer != AlertDefaultReturn || !findTemplate(path))
            unlinkTemplate();
    }
    // An image just read has not been told the page's zoom yet. At zoom 2 the call passes 2 as the
    // new zoom and 1 as the old. After unlinking there is no image to tell.
    if (templateImage_ && zoom_ != 1) {
        const float one = 1;
        templateImage_->zoomGraphicToFrom(&zoom_, &one);
    }
    return true;
}

// The missing file's path is not used. The user gets one try: a cancelled panel or an unreadable
// choice gives false with the fields unchanged. Zooming the found image is left to
// reinitTemplateFromFile.
bool GraphicView::findTemplate(const QString&)
{
    OpenPanel panel;
    panel.setAllowsMultipleSelection(false);
    panel.setTitle(kestrinLibText("Open Background Image"));
    if (panel.runModalForTypes(templateFileTypes()) != PanelOKButton)
        return false;
    const QString chosen = panel.filename();
    std::shared_ptr<BackgroundImage> image = BackgroundImage::initFromFileIn(chosen, bounds_.size);
    if (!image)
        return false;
    templateImage_ = image;
    templateImagePath_ = chosen;
    return true;
}

// Clears the template without recording a change; removeTemplateImage is the command that can be
// undone.
void GraphicView::unlinkTemplate()
{
    hasImage_ = false;
    imageVisible_ = false;
    templateImagePath_.clear();
    templateImage_.reset();
    dirty();
}

void GraphicView::removeTemplateImage(Object*)
{
    if (!hasImage_)
        return;
    recorded<RemoveTemplateImageChange>(this, [&] { setTemplateState(TemplateState()); });
    flushWindow();
    updateInspector();
}

void GraphicView::hideShowBgImage(Object*)
{
    if (!hasImage_)
        return;
    // Only the visibility differs from the current state, so image, path and dissolve are written
    // back as they were.
    TemplateState state = templateState();
    state.imageVisible = !state.imageVisible;
    recorded<TemplateVisibilityChange>(this, [&] { setTemplateState(state); });
    flushWindow();
}

void GraphicView::setTemplateDissolve(float dissolve)
{
    // An equal value returns early, so setting 0.5 on an image already at 0.5 adds no undo step.
    if (!hasImage_ || !templateImage_ || templateImage_->dissolve() == dissolve)
        return;
    TemplateState state = templateState();
    state.dissolve = dissolve;
    recorded<TemplateDissolveChange>(this, [&] { setTemplateState(state); });
    flushWindow();
}

// ----- Pictures given as data ------------------------------------------------------------

bool GraphicView::loadImageFromDataAtAllowAlpha(const QByteArray& data, Point p, bool)
{
    auto image = std::make_shared<Image>();
    QString error;
    if (!image->initWithData(data, &error)) {
        qCWarning(lcCanvas) << "A picture could not be placed:" << error;
        return false;
    }
    // The image learns the page's zoom before it is placed; at zoom 1 there is nothing to tell it.
    if (zoom_ != 1) {
        const float one = 1;
        image->zoomGraphicToFrom(&zoom_, &one);
    }
    return placeGraphicAt(image, p) != nullptr;
}

} // namespace moldra
