// The layers of a page: the part of its canvas (GraphicView::layers()) that
// keeps a record of each layer (name, note, hidden, locked) in the order the
// layers panel shows, and gives graphics to layers, locks, hides, shows and
// selects them. Every graphic carries a layer number; layer 0, "Default
// layer", always exists. The operations record nothing: the layers panel
// wraps each of its edits in one LayerChange (layer_change.h), and deleting a
// layer's graphics goes through delete_ ("Delete").
//
// The canvas owns it and keeps the hooks the product's page overrides (the
// layer last selected in the panel). Only the code that works with layers
// includes this header.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;
class Layer;

class GraphicViewLayers {
public:
    using GraphicPtr = std::shared_ptr<Graphic>;
    using GraphicList = std::vector<GraphicPtr>;

    explicit GraphicViewLayers(GraphicView& view) : view_(view) { }

    // The list, made with the default layer on first use.
    std::vector<std::shared_ptr<Layer>>& layerList();
    // The list exists and holds more than the default layer.
    bool layerListHasWritables() const;
    // The layer of that number, searched from the end of the list; none.
    Layer* layerForNum(int number) const;
    // Its name; null for a missing layer.
    QString nameOfLayer(int number) const;
    // Nothing for a missing layer or an empty name.
    void changeNameOfLayer(const QString& name, int number);
    // A new layer numbered one above the last made, named "<base> <n>",
    // appended to the list; the graphics move into it. Answers the layer.
    Layer* addLayerWith(const QString& baseName, const GraphicList& graphics);
    // The page's graphics of the layer, from the back of the page to the
    // front.
    GraphicList listOfLayer(int number) const;
    // The graphics take the layer's number, visibility and lock; those
    // hidden or locked so leave the selection. Nothing for a missing layer.
    void addGraphicsToLayer(const GraphicList& graphics, int number);
    // The graphic takes the visibility and lock of the layer its number
    // names, as every graphic of that layer has them (the page notes a
    // locked graphic); answers whether it stays within the user's reach
    // (its layer shown and unlocked, or no such layer).
    bool takeStateOfItsLayer(Graphic& graphic);
    // Nothing for layer 0 or a missing layer. With graphics, the layer's
    // graphics are deleted as one "Delete"; without, they move to layer 0.
    // Numbering starts again at 1 once only the default layer is left.
    void deleteLayerAndGraphics(int number, bool withGraphics);
    // Locking deselects the layer's graphics; hiding deselects everything.
    // Each redraws the page where it shows a difference (unlocking too:
    // locked graphics may draw in a reduced form).
    void lockLayer(int number);
    void unlockLayer(int number);
    void showLayer(int number);
    void hideLayer(int number);
    // The layer shown and unlocked, and exactly its graphics selected.
    void selectLayer(int number);
    // The layer numbered `number` taken out of the list and put back at
    // `index` (appended past the end): the panel's rows were dragged.
    void moveLayerToIndex(int number, int index);
    int nextLayerNumber() const { return nextLayerNumber_; }
    void setNextLayerNumber(int number) { nextLayerNumber_ = number; }

private:
    // The archive reads and writes the list as it stands, without the
    // default layer layerList() would make.
    friend class GraphicView;
    GraphicView& view_;
    int nextLayerNumber_ = 0;
    std::vector<std::shared_ptr<Layer>> layerList_;
};

} // namespace moldra
