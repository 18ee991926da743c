// PatternView: the pattern editor's canvas. The user draws a pattern's tile
// on it with the ordinary tools; the tile box is marked by hairlines across
// the whole canvas, and dragging one of them moves that edge of the box (an
// edge may cross the opposite one: the box flips). The box and the steps
// between tiles are the canvas's tile state: each change of it is one undo
// step of the editor's own list ("Tile Box", "Pattern Step").
//
// Every edit that updates the inspector rebuilds the editor's working
// pattern (its controller's `ok`), except while text is typed in the window
// or after a rubber-band selection (until the next press or insertion).
// Images are refused (a pattern's tile is drawn by the server in every job
// that uses it); dropped patterns and pattern files are edited, not placed.
#pragma once

#include "canvas/graphic_view_kestrin.h"

#include <memory>

namespace moldra {

class Pattern;

// What the canvas asks of the editor that owns it.
class PatternViewControllerRole {
public:
    virtual ~PatternViewControllerRole() = default;
    // Rebuilds the working pattern from the canvas.
    virtual void ok() = 0;
    // Loads the editor from the pattern (a drop on the canvas).
    virtual void editPattern(const std::shared_ptr<Pattern>& pattern) = 0;
    // The steps changed on the canvas (an undo or redo): the controls show them.
    virtual void showSteps(float xStep, float yStep) = 0;
};

class PatternView : public GraphicViewKestrin {
    MOLDRA_OBJECT(PatternView)
public:
    // The box and the steps between tiles.
    struct TileState {
        Rect box;
        float xStep = 24;
        float yStep = 24;
        bool operator==(const TileState&) const = default;
    };

    PatternView();
    ~PatternView() override;

    // The framework canvas, its grid shown, a 24 × 24 box near the middle.
    GraphicView* initWithFrame(const Rect& frame) override;
    // Grid spacing 4 (a change of the grid: the owner sets it with its own
    // list key and recording off).
    void showTileGrid();

    void setController(PatternViewControllerRole* controller) { controller_ = controller; }
    PatternViewControllerRole* controller() const { return controller_; }
    const Rect& bboxRect() const { return tile_.box; }
    // Sets the box without recording it, and redraws.
    void updateBBox(const Rect& box);
    bool showPattern() const { return showPattern_; }
    void setShowPattern(bool show);
    bool dontUpdate() const { return dontUpdate_; }

    const TileState& tileState() const { return tile_; }
    // Box and steps as they are given (an undo, a loaded pattern): the
    // controls show the steps, the canvas is redrawn and the working
    // pattern rebuilt.
    void setTileState(const TileState& state);
    // Records the change of steps as one "Pattern Step" step.
    void changeStepsRecorded(float xStep, float yStep);

    // The default box of a canvas of the size: 24 × 24 near the middle.
    static Rect defaultBox(Size bounds);

    // The canvas's content: copies of the graphics moved from tile to
    // canvas coordinates; the undo list is emptied.
    void setGraphics(const GraphicList& graphics);
    // Copies of the canvas's graphics in tile coordinates, in order.
    GraphicList allGraphicsCopied() const;

    static bool withinTolLinePoint(float tolerance, float line, float point)
    {
        return point >= line - tolerance && point <= line + tolerance;
    }

    bool alwaysCache() const override { return true; }
    bool dontCache() const override { return false; }
    void setZoom(float zoom) override;

    void drawPageBorder(const Rect& rect) override;
    void drawAdditionalGraphics(const Rect& rect) override;

    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;
    void updateInspector() override;
    void insertGraphic(const GraphicPtr& graphic) override;
    bool allowPasteOf(Graphic* graphic) override;
    void paste(Object* sender) override;
    void updateTrackedLinks(const Rect&) override { }

    int draggingEntered(DraggingInfo* info) override;
    int draggingUpdated(DraggingInfo* info) override;
    bool performDragOperation(DraggingInfo* info) override;
    void concludeDragOperation(DraggingInfo*) override { }
    // Reads the pattern file and edits it; false when it cannot be read.
    bool loadPatternFile(const QString& path);

private:
    // Drags the edges hit at `page` (canvas coordinates); false when no
    // edge lies within the tolerance.
    bool dragBoxEdges(const Event& event, Point page);
    void refusePicture();

    PatternViewControllerRole* controller_ = nullptr;
    TileState tile_;
    bool showPattern_ = false;
    bool dontUpdate_ = false;
    bool dragCopyOk_ = false;
};

} // namespace moldra
