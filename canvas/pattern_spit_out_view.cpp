#include "canvas/pattern_spit_out_view.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PatternSpitOutView, GraphicViewKestrin, 0)

namespace {

class SpitOutRenderer : public PatternTileRendererRole {
public:
    QByteArray tileCode(const GraphicList& graphics, float width, float height) override
    {
        // The one canvas, unless it is drawing a tile right now.
        static PatternSpitOutView* shared = nullptr;
        static bool busy = false;
        if (busy) {
            PatternSpitOutView own;
            return own.tileCode(graphics, width, height);
        }
        if (!shared)
            shared = new PatternSpitOutView; // kept for the program's life
        busy = true;
        QByteArray code;
        try {
            code = shared->tileCode(graphics, width, height);
        } catch (...) {
            busy = false;
            throw;
        }
        busy = false;
        return code;
    }
};

const bool spitOutRendererRegistered = [] {
    Pattern::setTileRenderer([] { return std::make_unique<SpitOutRenderer>(); });
    return true;
}();

} // namespace

PatternSpitOutView::PatternSpitOutView()
{
    initWithFrame(Rect(0, 0, 500, 500));
}

void PatternSpitOutView::setGraphicsNoBoxGraphic(const GraphicList* graphics)
{
    glist_.clear();
    slist_.clear();
    if (graphics)
        glist_.insert(glist_.begin(), graphics->begin(), graphics->end());
}

void PatternSpitOutView::beginTrailer()
{
    // A tile ends without showpage.
}

QByteArray PatternSpitOutView::tileCode(const GraphicList& graphics, float width, float height)
{
    setGraphicsNoBoxGraphic(&graphics);
    // No graphics embedded in the tile's EPS.
    const bool embedding = shouldNotEmbed();
    setShouldNotEmbed(true);
    QByteArray eps;
    try {
        eps = dataWithEPSInsideRect(Rect(0, 0, width, height));
    } catch (...) {
        setShouldNotEmbed(embedding);
        setGraphicsNoBoxGraphic(nullptr);
        throw;
    }
    setShouldNotEmbed(embedding);
    setGraphicsNoBoxGraphic(nullptr);
    QByteArray code = Pattern::filteredStringFromData(eps);
    // The page comment that follows the setup would count as a page of any
    // print job whose prologue defines the pattern: it goes.
    if (code.startsWith("\n"))
        code.remove(0, 1);
    if (code.startsWith("%%Page:")) {
        const qsizetype end = code.indexOf('\n');
        code.remove(0, end < 0 ? code.size() : end + 1);
    }
    return code;
}

} // namespace moldra
