// The Super Text layouts: the PostScript each one writes (copies, petals,
// characters on a circle, kerning) and one picture of each layout with
// kerning and effects, rendered by the PostScript server, checked once by eye
// and kept in tests/effects/data.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "effects/ty_graphic.h"

#include <QImage>

#include <cmath>

namespace moldra::test {
namespace {

class SuperTextLayoutTest : public EffectsTest {
protected:
    static std::shared_ptr<TYGraphic> superText(const QString& text, int layout, Point centre,
        const char* fontName = "Times-Bold", float size = 24)
    {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(QString::fromLatin1(fontName), size));
        g->setEffect(layout);
        g->setStringValue(text);
        g->getReadyToDisplay();
        g->centerAt(centre);
        g->deselect();
        return g;
    }
};

TEST_F(SuperTextLayoutTest, EachLayoutWithKerningAndEffectsLooksAsKept)
{
    using Setup = std::function<void(TYGraphic&)>;
    const float two = 2, one = 1, eight = 8, sixty = 60, seventy = 70, angle = 360;
    const Point slant(0.3f, 1.0f);
    const Point shadow(0.6f, 0.5f);
    const struct {
        const char* name;
        const char* text;
        int layout;
        Setup setup;
    } cases[] = {
        { "straight", "Kerning", TYGraphic::Straight,
            [&](TYGraphic& g) {
                const KernRange apart { 1, 2, 6 };
                const KernRange closer { 5, 6, -3 };
                g.kernTo(&apart);
                g.kernBy(&closer);
                g.changeUseFill(true);
                g.changeNumFillSteps(12);
                g.changeFillStartColor(Color::red());
                g.changeFillEndColor(Color::yellow());
                g.changeUseOutline(true);
                g.changeOutWidth(&one);
                g.changeOutColor(Color::black());
                g.changeUseShadow(true);
                g.changeShadXandY(&shadow);
                g.changeShadColor(Color::lightGray());
            } },
        { "rose", "Rose", TYGraphic::Rose,
            [&](TYGraphic& g) {
                g.changeNumberRoseCopies(6);
                g.changeRoseAngle(&angle);
                g.changeRoseStartColor(Color::blue());
                g.changeRoseEndColor(Color::magenta());
                const KernRange apart { 0, 3, 2 };
                g.kernTo(&apart);
            } },
        { "full_circle", "All round the circle * ", TYGraphic::FullCircle,
            [&](TYGraphic& g) {
                g.changeUseOutline(true);
                g.changeUseNeon(true);
                g.changeOutWidth(&one);
                g.changeOutEndWidth(&eight);
                g.changeOutColor(Color::yellow());
                g.changeOutEndColor(Color::red());
                g.changeOutlineNeonNumber(5);
                const KernRange wide { 0, 30, 1 };
                g.kernTo(&wide);
            } },
        { "inner_arc", "Inner Arc", TYGraphic::InnerArc,
            [&](TYGraphic& g) {
                g.changeUseDefaultRadius(false);
                g.changeRadius(&sixty);
                g.changeAutoCenter(true);
                g.changeUseMultiple(true);
                g.changeNumber(4);
                const Point offset(2, -2);
                g.changeDeltaXandY(&offset);
                g.changeMultipleStartColor(Color::lightGray());
                g.changeMultipleEndColor(Color::blue());
                const KernRange apart { 5, 5, 4 };
                g.kernTo(&apart);
            } },
        { "outer_arc", "Outer Arc", TYGraphic::OuterArc,
            [&](TYGraphic& g) {
                g.changeUseDefaultRadius(false);
                g.changeRadius(&seventy);
                g.changeAutoCenter(true);
                g.changeUseSkew(true);
                g.changeXShearAndY(&slant);
                g.changeUseFill(true);
                g.changeNumFillSteps(8);
                g.changeFillStartColor(Color::blue());
                g.changeFillEndColor(Color::cyan());
                g.changeUseOutline(true);
                g.changeOutWidth(&two);
                g.changeOutColor(Color::purple());
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = superText(QString::fromLatin1(c.text), c.layout, Point(110, 110));
        c.setup(*g);
        g->getReadyToDisplay();
        g->centerAt(Point(110, 110));
        expectKept(renderPage({ g }, 220, 220), QStringLiteral("super_text_") + QString::fromLatin1(c.name));
    }
}

} // namespace
} // namespace moldra::test
