// The Animator: a floating panel that animates graphics of the current page.
// Each frame sets the graphics' x and y scale and rotation and moves them by
// a step, from start values to end values along the easing curves of the
// frame tables (frame_tables.h). A run plays in the page (once, or again and
// again until a key or the left mouse button is pressed) or writes one TIFF
// file per frame, "<base>.<number>.tiff".
//
// Two modes of a run:
//   selection mode: the selected graphics of the current page, all driven by
//   the panel's values;
//   record mode (nothing selected): every graphic of the page that holds a
//   sound AnimationRecord, each driven by its own record's tables; the
//   record of the last of them shows in the panel and gives the run's frame
//   count, frame box, colour and alpha.
//
// A run works on copies: the real graphics are hidden and copies put on the
// page in front; at the end the copies go and the real graphics come back,
// so nothing of a run reaches the document. The document records no change
// during a run, and the run takes no events but the paint events and the
// key press or left mouse press that stops it (any other input is dropped),
// so no Save, close or quit happens in the middle of one. The page is put
// back however the run ends.
//
// While the panel shows, every page draws the frame box (filled with the
// background colour, framed in black) under its graphics.
//
// The module registers the class "Animator" through the application
// (product/animator_plugin.h); one instance serves the program.
#pragma once

#include "plugins/animator/frame_tables.h"

#include "platform/background_file_writes.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QImage;
class QPushButton;
class QWidget;

namespace moldra {

class AnimationRecord;
class ColorWell;
class DocumentTyphra;
class Graphic;
class GraphicView;
class GraphicViewTyphra;
class NumberField;
class Panel;
class Window;

using GraphicPtr = std::shared_ptr<Graphic>;
using GraphicList = std::vector<GraphicPtr>;

class Animator : public Object, public FrameTableFiller, public WindowDelegate {
    MOLDRA_OBJECT(Animator)
public:
    Animator();
    ~Animator() override;

    static std::shared_ptr<Animator> sharedInstance();
    static std::shared_ptr<Animator> new_() { return sharedInstance(); }

    // ===== The panel (animator.cpp, animator_panel.cpp) =====

    // The first time the panel is built and given its first values
    // (setVariables, updateFrame); every time it comes to the front as key
    // window, and every page is redrawn with the frame box.
    void orderFront(Object* sender);
    // The panel closes or is miniaturised: the frame box leaves every page.
    void windowWillClose(Window& sender) override;
    void windowWillMiniaturize();
    // Back from the miniaturised state: the box is drawn at the next redraw.
    void windowDidDeminiaturize() { aboutToClose_ = false; }
    // "12_Animator_Help.moldra" from the tutorials, as an untitled copy.
    void loadHelp(Object* sender);
    Panel* panel() const { return panel_.get(); }

    // ===== Panel values =====

    // The first values: white background, scale 25 % to 100 %, no
    // translation, rotation from 180 to 0.
    void setVariables(Object* sender);
    // The reset button: white, scales 100 %, no translation or rotation,
    // continuous play on; with graphics selected their records are removed
    // (one "Animation Parameters" step).
    void resetVariables(Object* sender);
    // The panel into the parameters, then sanityCheck.
    void getVariables();
    // A scale of 0 becomes 10 %, a frame count below 1 becomes 1 and one
    // above AnimationRecord::maximumFrames that limit; the fields show it.
    void sanityCheck();
    // The parameters into the panel.
    void loadUIFromVars();
    // A new record of the panel's values (getVariables first).
    std::shared_ptr<AnimationRecord> animationRecord();
    // The record's values into the parameters and the panel.
    void loadAnimationRecord(const AnimationRecord& record);

    // ===== The frame box =====

    // "Current": the frame box becomes the selection's bounding box.
    // Without a page beeps, without a selection says so (when sent by a
    // control).
    void updateFrame(Object* sender);
    void updateBBox();
    // A frame cell was edited.
    void changeTheFrame(Object* sender);
    // The cell `index` (0 x, 1 y, 2 width, 3 height) one point larger or
    // smaller; a width or height of 0 only beeps.
    void incrementBBox(int index);
    void decrementBBox(int index);
    // The background well.
    void changeColor(Object* sender);
    // The current page re-rendered over the frame box (and the previous
    // one), each grown by 4 points.
    void redisplay();
    void redisplayFrom(const Rect& previous);
    // Into the current PostScript context of the page: the box filled with
    // the background colour and framed; NO while the panel is hidden or
    // closing, and on the pages of any document but the one the box was
    // last set or used for.
    bool drawBBox(const GraphicViewTyphra& page);
    const Rect& bbox() const { return bbox_; }

    // ===== Runs (animator_run.cpp) =====

    // The play button: beeps without a page or anything to animate.
    void animateTest(Object* sender);
    // The save-frames button: asks for a folder "<name>.anim" and writes the
    // frames into it as "<name>.<number>.tiff".
    void saveTiffs(Object* sender);
    // Chooses the mode and the play list; whether there is anything to
    // animate.
    bool getBottomAndPlayList(GraphicView* canvas);
    // The run; false when it wrote no frame it should have or had nothing
    // to animate.
    bool animateAndSave(bool save, const QString& baseName);
    // One frame: sets every copy to frame f; answers the page rectangle to
    // redraw.
    Rect nextStepInView(int f, GraphicView* canvas);
    // The end of a run: the copies go, the real graphics come back.
    void replaceRealOnes();
    // Whether a run is going on.
    bool isRunning() const { return running_; }

    // ===== Frames and parameter files (animator_files.cpp) =====

    // Renders the frame and hands it to `frames`, which encodes it and
    // writes it atomically to "<base>.<n>.tiff" while the next frame is
    // made. False when this frame could not be drawn (the reason in `error`)
    // or an earlier frame's write failed (said by `frames`).
    bool saveFrameNumberBaseName(int n, const QString& baseName, BackgroundFileWrites& frames, QString* error);
    // The frame box as the copies stand now, rendered, and the function that
    // makes its TIFF from it (on any thread); none, with the reason, when it
    // cannot be drawn.
    BackgroundFileWrites::Maker dataForTIFF(QString* error);
    // The frame box's picture: the background (transparent with alpha),
    // then the copies.
    QImage frameImage();
    // The selected graphics get a record of the panel's values each (with a
    // sender) or lose theirs (none), as one "Animation Parameters" step.
    void saveToGraphic(Object* sender);
    void saveParams(Object* sender);
    void loadParams(Object* sender);
    // The panel's values as the root object of an archive, written
    // atomically; an alert when that fails.
    bool saveParamsFile(const QString& path);
    // A parameter file into the panel: an archived record, or the raw form
    // read whole; anything else changes nothing and answers NO.
    bool openParamsFile(const QString& path);

    // ===== The panel's parameters =====
    struct Parameters {
        bool useAlpha = false;
        bool loopScale = false, loopYScale = false, loopTrans = false, loopYTrans = false, loopRot = false;
        bool clockWise = false;
        int scaleInterp = 0, rotInterp = 0, transInterp = 0;
        int startNum = 1, numFrames = 10;
        float sxStart = 1, syStart = 1, sxEnd = 1, syEnd = 1;
        float txStart = 0, tyStart = 0, txEnd = 0, tyEnd = 0;
        float rotStart = 0, rotEnd = 0;
    };
    const Parameters& parameters() const { return params_; }
    bool noneWereSelected() const { return noneWereSelected_; }

    // Fills the tables of the run: each play-list graphic's record in
    // record mode, else the panel's own.
    void fillArrays();
    void freeArrays();

private:
    bool loadNib();
    // White background, scales from `scaleStart` to 100 %, no translation,
    // rotation from `rotationStart` to 0.
    void showStartValues(int scaleStart, int rotationStart);
    // The current document's current page, or none.
    static GraphicView* currentCanvas();
    static DocumentTyphra* documentOf(GraphicView* canvas);
    // The frame box is now the one of the canvas's document: the pages of
    // the document it was drawn for lose it (the box at `previous` is
    // rendered again on its current page).
    void takeFrameFor(GraphicView* canvas, const Rect& previous);
    void nothingSelectedAlert();
    void redrawAllDocs();
    void getSavedGraphics();
    void copyAndHideGraphics();
    void doPrimaryTranslations();
    void doPrimaryTranslationsFor(std::size_t index);
    void restoreGraphicNumber(std::size_t index);
    void restoreGraphicsAfterLoop(GraphicView* canvas);
    QString getSaveDirectory();
    static bool createDirectory(const QString& path);
    // The record that drives the copy at `index`.
    AnimationRecord* recordFor(std::size_t index) const;
    // The record's tables at index i applied to copy k; whether it was
    // scaled or turned.
    bool applyFrame(std::size_t k, const AnimationRecord& record, std::size_t i);
    // Copy k moved by the step and what earlier moves left out.
    void moveCopy(std::size_t k, Point step);

    // The panel and its controls (built in code).
    std::unique_ptr<Panel> panel_;
    NumberField* frameForm_[4] {};
    NumberField* numberFramesField_ = nullptr;
    NumberField* startNumField_ = nullptr;
    NumberField* scaleStartForm_[2] {};
    NumberField* scaleEndForm_[2] {};
    NumberField* transStartForm_[2] {};
    NumberField* transEndForm_[2] {};
    NumberField* rotationStartField_ = nullptr;
    NumberField* rotationEndField_ = nullptr;
    QCheckBox* scaleLoopButton_ = nullptr;
    QCheckBox* scaleLoopYButton_ = nullptr;
    QCheckBox* transLoopButton_ = nullptr;
    QCheckBox* transLoopYButton_ = nullptr;
    QCheckBox* rotationLoopButton_ = nullptr;
    QComboBox* scaleMethodMatrix_ = nullptr;
    QComboBox* transMethodMatrix_ = nullptr;
    QComboBox* rotationMethodMatrix_ = nullptr;
    QCheckBox* clockWiseSwitch_ = nullptr;
    QCheckBox* alphaSwitch_ = nullptr;
    ColorWell* bgColorWell_ = nullptr;
    QCheckBox* slowSwitch_ = nullptr;
    QCheckBox* continuousSwitch_ = nullptr;

    Parameters params_;
    Color bgColor_;
    Rect bbox_;
    bool aboutToClose_ = false;
    bool noneWereSelected_ = false;
    bool running_ = false;

    GraphicList savedGraphics_;
    GraphicList graphics_;
    // For each copy, the part of its moves that whole pixels left out.
    std::vector<Point> carries_;
    GraphicList playList_;
    std::shared_ptr<AnimationRecord> bottomRecord_;
    // The panel's own tables in selection mode: a record of its values.
    std::shared_ptr<AnimationRecord> ownTables_;
    Rect lastCopiesBox_;
    QPointer<GraphicView> runCanvas_;
    // The document whose pages draw the frame box.
    std::weak_ptr<Object> frameDocument_;
};

} // namespace moldra
