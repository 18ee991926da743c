// The star inspector ("Star Inspector"): the number of vertices, which
// vertices the star's lines join, and whether the perimeter is drawn. The
// star class makes it by name (Star::inspector); it writes its values into
// each new star.
//
// An edit acts only when every selected graphic is a star; each is one
// undo step that keeps every star's whole figure ("Star # Change", "Star
// Vertex", "Star Perimeter"). A typed number of vertices beyond the star's
// limit is held to it, and the field shows what the star took.
//
// Controls (object names as the fields): numSidesSlider and vertexSlider
// (fine sliders with their "...Field" partners), connectVertexRadio (tag 0
// the perimeter only, 1 every diagonal, 2 every n-th vertex, n from the
// vertex slider), perimeterSwitch.
#pragma once

#include "effects/star.h"

#include "inspectors/inspector.h"

namespace moldra {

class Button;
class SliderDualActing;

class StarInspector : public InspectorGV, public StarValuesRole {
    MOLDRA_OBJECT(StarInspector)
public:
    StarInspector();
    ~StarInspector() override;

    QString inspectorName() const override { return QStringLiteral("Star Inspector"); }
    bool canInspect(Graphic* graphic) override;
    void finalInit() override;
    // The vertex slider's maximum from the number of vertices, and which of
    // its controls apply.
    void resetMaxValue(int sides);
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValuesIntoStar(Star& star) override;
    static bool allStars(const std::vector<GraphicPtr>& list);

    void changeNumSides(Object* sender);
    void changeWhichVertex(Object* sender);
    void changeRadioVertex(Object* sender);
    void changeDrawPerimeter(Object* sender);

    SliderDualActing* numSidesSlider() const { return numSidesSlider_; }
    SliderDualActing* vertexSlider() const { return vertexSlider_; }
    Matrix* connectVertexRadio() const { return connectVertexRadio_; }
    Button* perimeterSwitch() const { return perimeterSwitch_; }

protected:
    QWidget* makeInterface() override;

private:
    int chosenStep() const;
    // One step of the record class over the selection's stars.
    template <class ChangeClass>
    void changeStars(const char* setter, const AttributeValue& value);

    SliderDualActing* numSidesSlider_ = nullptr;
    SliderDualActing* vertexSlider_ = nullptr;
    Matrix* connectVertexRadio_ = nullptr;
    Button* perimeterSwitch_ = nullptr;
};

} // namespace moldra
