// The "Align & Distribute" inspector: lines up the selected graphics of a
// page by their left edges, centres or right edges and by their tops,
// centres or bottoms, optionally snapping the first one to the grid, or
// spreads three or more of them evenly. It does no geometry itself: it
// copies its choice into the canvas's align settings and asks the canvas to
// align or distribute, which records one undo step. It works on the canvas,
// not on one graphic, so it neither shows nor writes graphics' values.
//
// Controls (object names as the outlets):
//   toWhatMatrix             switch: on aligns to the grid, off to the selection
//   leftRightMatrix          one row of four cells, column = horizontal code
//                            (0 none, 1 left, 2 centre, 3 right)
//   alignView                the preview
//   topBottomMatrix          one column of four cells, row = vertical code
//                            (0 none, 1 top, 2 centre, 3 bottom)
//   doItButton               performs the action
//   alignOrDistributeMatrix  tag 0 align, 1 distribute
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class AlignView;
class Button;
class GraphicViewKestrin;

class AlignInspector : public InspectorGV {
    MOLDRA_OBJECT(AlignInspector)
public:
    AlignInspector();
    ~AlignInspector() override;

    QString inspectorName() const override { return QStringLiteral("Align & Distribute"); }
    // The canvas's settings into the controls (its own canvas remembers its
    // last choice), then the buttons and the preview.
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    void takeValuesFromTYG(Graphic*) override { }
    void loadValuesIntoTYG(Graphic*) override { }

    // Distribute needs three graphics and an axis; align needs an axis and
    // two graphics, or one with grid snapping on. The to-grid switch is
    // enabled in align mode while snapping is on.
    void updateButtons();
    // The action of every choice: the buttons, then the preview.
    void updatePreview(Object* sender);
    void doIt(Object* sender);
    // The choice into the controller's canvas, then its align or distribute.
    void alignNow(Object* sender);
    void distributeNow(Object* sender);

    Button* toWhatMatrix() const { return toWhatMatrix_; }
    Matrix* leftRightMatrix() const { return leftRightMatrix_; }
    AlignView* alignView() const { return alignView_; }
    Matrix* topBottomMatrix() const { return topBottomMatrix_; }
    Button* doItButton() const { return doItButton_; }
    Matrix* alignOrDistributeMatrix() const { return alignOrDistributeMatrix_; }

protected:
    QWidget* makeInterface() override;

private:
    GraphicViewKestrin* canvas() const;
    int horizontalCode() const;
    int verticalCode() const;
    bool isDistribute() const;
    // The settings the canvas takes before it aligns or distributes.
    void copyChoiceInto(GraphicViewKestrin& canvas) const;

    Button* toWhatMatrix_ = nullptr;
    Matrix* leftRightMatrix_ = nullptr;
    AlignView* alignView_ = nullptr;
    Matrix* topBottomMatrix_ = nullptr;
    Button* doItButton_ = nullptr;
    Matrix* alignOrDistributeMatrix_ = nullptr;
};

} // namespace moldra
