// The Animator's files: frames as TIFF, and the parameters on graphics and
// in parameter files (".mmovie").

#include "plugins/animator/animator.h"

#include "canvas/animation_parameters_change.h"
#include "canvas/graphic_view.h"
#include "canvas/page_renderer.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "product/animation_record.h"
#include "product/app_typhra_texts.h"

#include "platform/alert.h"
#include "platform/archiver.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/tiff_writer.h"

#include <QApplication>
#include <QImage>

namespace moldra {

// ---------------------------------------------------------------------------
// Frames

bool Animator::saveFrameNumberBaseName(int n, const QString& baseName, BackgroundFileWrites& frames, QString* error)
{
    // The frame is rendered here, before this call returns, since the copies move on with the next
    // frame. Only the encoding and the writing are left to `frames`.
    BackgroundFileWrites::Maker encode = dataForTIFF(error);
    // An empty maker means the picture could not be drawn; `error` then already holds the reason.
    if (!encode)
        return false;
    // Base name "walk" with n = 7 gives "walk.7.tiff".
    return frames.write(QStringLiteral("%1.%2.tiff").arg(baseName).arg(n), std::move(encode));
}

// Draws the run's copies as they stand, so the frame must have been set on them before the call.
QImage Animator::frameImage()
{
    // The frame box is the page of the picture, one pixel a point, its
    // top-left corner the picture's origin.
    PageRenderer renderer(GraphicView::serverPool(), bbox_, 1.0f);
    renderer.setTransparent(params_.useAlpha);
    // With alpha no ground is handed over, so the places no copy covers stay transparent.
    if (!params_.useAlpha) {
        PSScreenContext context;
        {
            PSContextScope scope(context);
            context.setColor(bgColor_);
            // The fill starts one point below the box and is one point wider and higher than it. A
            // box at (10, 20) of 100 by 50 is filled from x 10 to 111 and from y 19 to 70.
            context.writeSequence(PSSequence()
                                      .real(bbox_.minX())
                                      .real(bbox_.minY() - 1)
                                      .real(bbox_.width() + 1)
                                      .real(bbox_.height() + 1)
                                      .op("rectfill"));
        }
        renderer.setGround(context.takeJob());
    }
    return renderer.render(graphics_);
}

BackgroundFileWrites::Maker Animator::dataForTIFF(QString* error)
{
    // Read once, so that the marking, the unmarking and the TIFF settings below agree on the same
    // depth.
    const int depth = KNGetDefaultIntValue(QStringLiteral("TIFFBitDepth"));
    // The cache is dropped at both changes of the flag, so that nothing a copy cached in one state
    // is drawn in the other.
    auto markSaving = [this](bool saving) {
        for (const GraphicPtr& copy : graphics_) {
            copy->freeCache();
            copy->setIsSavingTiff(saving);
        }
    };
    if (depth != 0)
        markSaving(true);
    QImage picture = frameImage();
    // The mark comes off before the picture is checked, so a failed rendering leaves no copy
    // marked.
    if (depth != 0)
        markSaving(false);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("the frame could not be drawn");
        return {};
    }
    // The settings go into the returned function by value; the writing thread reads neither the
    // panel's parameters nor the defaults.
    TIFFSettings settings;
    settings.depth = depth;
    settings.alpha = params_.useAlpha;
    settings.compression = KNGetDefaultIntValue(QStringLiteral("TIFFCompressionMethod"));
    // The picture is this frame's own (each render makes a new one): the
    // writing thread may encode it while the next frame renders.
    return [picture = std::move(picture), settings](QString* why) { return tiffRepresentation(picture, settings, why); };
}

// ---------------------------------------------------------------------------
// Parameters on graphics

void Animator::saveToGraphic(Object* sender)
{
    // The sender serves only as a switch: any object sets records, null removes them.
    GraphicView* canvas = currentCanvas();
    if (!canvas)
        return;
    canvas->getSelection();
    const GraphicList selection = canvas->selectedGraphics();
    if (selection.empty())
        return;
    auto change = std::make_shared<AnimationParametersChange>(canvas);
    // The change is opened before the first record is set and closed after the last, so the whole
    // selection makes one step.
    change->startChangeIn(canvas);
    // animationRecord() is called anew for each graphic, so no two graphics share a record.
    for (const GraphicPtr& graphic : selection)
        graphic->setAnimationRecord(sender ? animationRecord() : nullptr);
    change->endChange();
}

void Animator::saveParams(Object*)
{
    // With graphics selected the values go onto them and no file is asked for; the save panel
    // comes up only without a page or a selection.
    GraphicView* canvas = currentCanvas();
    if (canvas) {
        canvas->getSelection();
        if (!canvas->selectedGraphics().empty()) {
            saveToGraphic(this);
            return;
        }
    }
    SavePanel panel;
    panel.setTitle(appTexts::moldra("Save Parameters"));
    panel.setRequiredFileType(QStringLiteral("mmovie"));
    // The result is not needed here: saveParamsFile shows its own alert on failure.
    if (panel.runModal() == PanelOKButton)
        saveParamsFile(panel.filename());
}

void Animator::loadParams(Object*)
{
    // Only a single selected graphic that holds a record is read. With none or several selected,
    // or one without a record, the open panel comes up instead.
    if (GraphicView* canvas = currentCanvas()) {
        canvas->getSelection();
        const GraphicList& selection = canvas->selectedGraphics();
        if (selection.size() == 1)
            if (std::shared_ptr<AnimationRecord> record = selection.front()->animationRecord()) {
                loadAnimationRecord(*record);
                return;
            }
    }
    OpenPanel panel;
    panel.setTitle(appTexts::moldra("Open Parameters"));
    panel.setAllowsMultipleSelection(false);
    if (panel.runModalForTypes({ QStringLiteral("mmovie") }) != PanelOKButton)
        return;
    // A cancelled panel has returned above without a sound; the beep means a file was chosen and
    // could not be read.
    if (!openParamsFile(panel.filename()))
        QApplication::beep();
}

bool Animator::saveParamsFile(const QString& path)
{
    QString why;
    // animationRecord() takes over the panel's fields first, so values typed since the last run
    // reach the file too.
    if (!writeFileAtomically(path, Archiver::archivedDataWithRootObject(animationRecord()), &why)) {
        qCWarning(lcApp).noquote() << "Animator: could not save" << path << "-" << why;
        runAlert(appTexts::moldra("Save Parameters"),
            appTexts::moldra("Could Not Create File:%1\n, check permission!").arg(path) + QStringLiteral("\n") + why,
            appTexts::kestrinLib(QStringLiteral("OK")));
        return false;
    }
    return true;
}

bool Animator::openParamsFile(const QString& path)
{
    // Read whole and checked before anything changes: a short, foreign or
    // damaged file leaves the panel as it was.
    QString why;
    std::shared_ptr<AnimationRecord> record = AnimationRecord::recordFromParameterFile(path, &why);
    if (!record) {
        qCWarning(lcApp).noquote() << "Animator: not read -" << why;
        return false;
    }
    // Kept before loading, which replaces the frame box: both the old and the new area must be
    // redrawn, or the old box would stay on the page.
    const Rect previous = bbox_;
    loadAnimationRecord(*record);
    redisplayFrom(previous);
    return true;
}

} // namespace moldra
