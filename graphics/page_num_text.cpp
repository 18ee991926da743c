/*
 * Keeps a marker's text in step with its number and passes changes made to the marker on to its
 * twins. Before drawing, shownNumber picks the sheet's or the page's number and showNumber
 * rewrites the text only if it differs. The twin-keeping overrides let TextGraphic make the change
 * first, then hand the outcome to the keeper through forward. The flag going is shared by all
 * markers, so markers changed during a hand-over do not start another.
 */
#include "graphics/page_num_text.h"

#include "graphics/group.h"
#include "graphics/page_number_twins_role.h"

#include "platform/color.h"
#include "platform/event_pump.h"
#include "platform/ps_context.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QApplication>

namespace moldra {

MOLDRA_DEFINE_CLASS(PageNumText, TextGraphic, 420)

namespace {

bool going = false;
// 0 means that no sheet is being printed, which is why PrintSheetScope raises lower numbers to 1.
int printSheet = 0;

// Control held in the event being handled: a dragged marker then moves alone.
bool controlHeld()
{
    if (!QApplication::instance())
        return false;
    const Event& event = EventPump::shared().currentEvent();
    return !event.isNull() && event.hasModifier(ControlKeyFlag);
}

void collect(const std::vector<std::shared_ptr<Graphic>>& graphics, std::vector<PageNumText*>& markers,
    bool firstOnly)
{
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (auto* marker = dynamic_cast<PageNumText*>(it->get())) {
            markers.push_back(marker);
        } else if (const auto* group = dynamic_cast<const Group*>(it->get())) {
            collect(group->subGraphics(), markers, firstOnly);
        }
        // Ends the walk at each level of nesting once a marker is found. The test looks at the
        // whole vector, so a firstOnly search has to start with an empty one, as in pageMarkerIn.
        if (firstOnly && !markers.empty())
            return;
    }
}

} // namespace

PageNumText* pageMarkerIn(const std::vector<std::shared_ptr<Graphic>>& graphics)
{
    std::vector<PageNumText*> markers;
    collect(graphics, markers, true);
    return markers.empty() ? nullptr : markers.front();
}

void pageMarkersIn(const std::vector<std::shared_ptr<Graphic>>& graphics, std::vector<PageNumText*>& markers)
{
    collect(graphics, markers, false);
}

PageNumText::PageNumText() = default;
PageNumText::~PageNumText() = default;

PageNumText* PageNumText::initFrameInFontAlignmentColor(const Rect& frame, GraphicView*, const Font& font,
    int alignment, const Color& color)
{
    init();
    bounds_ = frame;
    setTextFontAlignment(QStringLiteral("##"), &font, alignment);
    TextGraphic::setTextColor(color);
    // The frame stands as asked, whatever the text would take.
    bounds_ = frame;
    recalcOuterBounds();
    return this;
}

void PageNumText::setPageNumberTwins(int number, const std::shared_ptr<Object>& twins)
{
    twins_ = twins;
    pageNumber_ = number;
    if (number > 0)
        showNumber(number);
}

int PageNumText::shownNumber() const
{
    const PSContext* context = PSContext::current();
    // The sheet's number needs a current context that is not the screen, so a window redrawn
    // during a print job still shows page numbers.
    if (printSheet > 0 && context && !context->isDrawingToScreen())
        return printSheet;
    return pageNumber_;
}

PageNumberTwinsRole* PageNumText::twins() const
{
    return dynamic_cast<PageNumberTwinsRole*>(twins_.lock().get());
}

PageNumText::PrintSheetScope::PrintSheetScope(int sheet) : previous_(printSheet)
{
    printSheet = sheet < 1 ? 1 : sheet;
}

PageNumText::PrintSheetScope::~PrintSheetScope()
{
    printSheet = previous_;
}

bool PageNumText::alreadyGoing()
{
    return going;
}

void PageNumText::restoreFrameAndText(const Rect& bounds, const QByteArray& richText)
{
    restoreRichTextData(richText);
    // The restored text may show another number. Forgetting the remembered one keeps showNumber
    // from returning early and leaving that text in place.
    textNumber_ = 0;
    bounds_ = bounds;
    recalcOuterBounds();
}

void PageNumText::showNumber(int number)
{
    if (number == textNumber_)
        return;
    const QString text = QString::number(number);
    if (stringValue() != text)
        replaceStringKeepingStyle(text);
    textNumber_ = number;
}

template <class Hand>
void PageNumText::forward(Hand hand)
{
    if (going)
        return;
    PageNumberTwinsRole* keeper = twins();
    if (!keeper)
        return;
    going = true;
    // Clears the flag even if the keeper throws; left set, it would block later hand-overs from
    // every marker.
    struct Clear {
        ~Clear() { going = false; }
    } clear;
    hand(*keeper);
}

void PageNumText::moveBy(const Point* delta)
{
    // The twins follow the distance the bounds really moved, whatever TextGraphic made of delta.
    const Point before = bounds_.origin;
    TextGraphic::moveBy(delta);
    if (!controlHeld())
        moveOthersBy(Point(bounds_.origin.x - before.x, bounds_.origin.y - before.y));
}

void PageNumText::sizeTo(Size size)
{
    TextGraphic::sizeTo(size);
    sizeOthersTo(bounds_.size);
}

void PageNumText::resizeByIn(const Event& event, int corner, GraphicView* view)
{
    const Rect before = bounds_;
    {
        // The loop's own moves and sizes are not handed on one by one.
        const bool wasGoing = going;
        going = true;
        TextGraphic::resizeByIn(event, corner, view);
        // Puts back the earlier value, not false, so a resize run during a hand-over still passes
        // nothing on below.
        going = wasGoing;
    }
    // The twins get the net result of the whole drag. A frame going from (10, 10), 80 by 20, to
    // (10, 5), 80 by 25, moves them by (0, -5) and sizes them to 80 by 25. Unlike moveBy, this
    // does not ask for Control.
    if (bounds_.origin != before.origin)
        moveOthersBy(Point(bounds_.origin.x - before.origin.x, bounds_.origin.y - before.origin.y));
    if (bounds_.size != before.size)
        sizeOthersTo(bounds_.size);
}

void PageNumText::changeFont(Object* sender)
{
    TextGraphic::changeFont(sender);
    forward([this, sender](PageNumberTwinsRole& keeper) { keeper.changeFontPageNumsWith(this, sender); });
}

void PageNumText::setTextColor(const Color& color)
{
    TextGraphic::setTextColor(color);
    forward([this, &color](PageNumberTwinsRole& keeper) { keeper.setColorPageNumsWith(this, color); });
}

void PageNumText::setTextAlignment(int alignment)
{
    TextGraphic::setTextAlignment(alignment);
    forward([this, alignment](PageNumberTwinsRole& keeper) { keeper.setAlignPageNumsWith(this, alignment); });
}

void PageNumText::moveOthersBy(Point vector)
{
    if (vector.x == 0 && vector.y == 0)
        return;
    forward([this, vector](PageNumberTwinsRole& keeper) { keeper.movePageNumsBy(this, vector); });
}

void PageNumText::sizeOthersTo(Size size)
{
    forward([this, size](PageNumberTwinsRole& keeper) { keeper.sizePageNumsBy(this, size); });
}

bool PageNumText::isEditable() const
{
    return false;
}

bool PageNumText::editIn(const Event*, GraphicView*)
{
    return false;
}

QString PageNumText::title() const
{
    return localizedString(QStringLiteral("Moldra"), QStringLiteral("Page Number"));
}

bool PageNumText::draw()
{
    // On page 3 printed as sheet 12 the text becomes "12"; the next screen draw finds textNumber_
    // 12 against 3 and turns it back.
    if (const int number = shownNumber(); number > 0)
        showNumber(number);
    return TextGraphic::draw();
}

void PageNumText::initWithCoder(Unarchiver& coder)
{
    TextGraphic::initWithCoder(coder);
    pageNumber_ = 0;
    textNumber_ = 0;
}

} // namespace moldra
