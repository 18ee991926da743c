/*
 * Keeps the string of a text graphic in step with a day number. getCurrentTime records the day in
 * lastUpdateTime_, setNewDateString turns that record into text, and updateCurrentTime joins them
 * so that the text is rebuilt only when the day has changed. While updateDate is on, draw runs
 * this check first, so drawing a marker can change its text. The day comes from one clock shared
 * by all markers.
 */
#include "graphics/date_text.h"

#include "graphics/graphic_roles.h"

#include "framework/bit_order.h"
#include "framework/date_library.h"
#include "framework/flag_words.h"

#include "platform/archiver.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"


namespace moldra {

MOLDRA_DEFINE_CLASS(DateText, TextGraphic, 420)

namespace {

// The clock starts empty, and currentDay then falls back on today(). Being a local static, it is
// constructed at the first call, so it is ready however early that call comes.
std::function<int()>& dayClock()
{
    static std::function<int()> clock;
    return clock;
}

// Each entry gives a first bit and a width; 1 + 1 + 14 fill the 16 bits. updateDate alone packs to
// 1, both flags together to 3.
constexpr FlagLayout<DateFlags, 3> dateFlagsLayout { {
    MOLDRA_FLAG_FIELD(updateDate, 0, 1),
    MOLDRA_FLAG_FIELD(needsUpdate, 1, 1),
    MOLDRA_FLAG_FIELD(unused, 2, 14),
} };
static_assert(flagLayoutFillsWord<std::uint16_t>(dateFlagsLayout));

} // namespace

std::uint16_t DateFlags::word() const { return packFlags<std::uint16_t>(*this, dateFlagsLayout); }
DateFlags DateFlags::fromWord(std::uint16_t word) { return unpackFlags(word, dateFlagsLayout); }

bool isEuroFormat(int format)
{
    return format > 5;
}

DateText::DateText()
{
    // The parser's year is fixed when the class is first used.
    static const bool dateLibraryReady = (initializeDate(), true);
    (void)dateLibraryReady;
}

int DateText::currentDay()
{
    return dayClock() ? dayClock()() : today();
}

void DateText::setDayClock(std::function<int()> clock)
{
    dayClock() = std::move(clock);
}

DateText* DateText::initFrameInFont(const Rect& frame, GraphicView*, const Font& font)
{
    init();
    bounds_ = frame;
    recalcOuterBounds();
    font_ = font;
    // Font and format must be in place before updateCurrentTime, which builds the text with them.
    dateFormat_ = 5;
    dFlags_.updateDate = 1;
    updateCurrentTime();
    return this;
}

QString DateText::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Date Marker"));
}

Object* DateText::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->dateInspector() : nullptr;
}

Object* DateText::firstInspector() const
{
    return defaultInspector();
}

QString DateText::stringValueForTime(int dayNumber) const
{
    return getStringValueForDate(dayNumber, dateFormat_ == unformatted ? 1 : dateFormat_);
}

bool DateText::getCurrentTime()
{
    const int day = currentDay();
    // Tests for a different day, not a later one, so a clock that is set back also brings a new
    // text.
    if (day == lastUpdateTime_)
        return false;
    lastUpdateTime_ = day;
    return true;
}

void DateText::setNewDateString()
{
    // The new date takes the characters' own font and colour, and the
    // paragraph keeps its alignment.
    replaceStringKeepingStyle(stringValueForTime(lastUpdateTime_));
}

void DateText::updateCurrentTime()
{
    if (getCurrentTime())
        setNewDateString();
}

bool DateText::draw()
{
    if (dFlags_.updateDate)
        updateCurrentTime();
    return TextGraphic::draw();
}

void DateText::setDateFormat(int format)
{
    dateFormat_ = format;
    // The answer is ignored on purpose: the text must be rebuilt in the new format even when the
    // day is the same. This also moves the marker to the current day when updateDate is off.
    getCurrentTime();
    setNewDateString();
}

Object* DateText::fieldRep() const
{
    return const_cast<DateText*>(this);
}

void DateText::encodeWithCoder(Archiver& coder) const
{
    TextGraphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("ii", dateFormat_, lastUpdateTime_);
    coder.encodeValuesOfObjCTypes("CC", static_cast<unsigned char>(dFlags_.updateDate),
        static_cast<unsigned char>(dFlags_.needsUpdate));
}

void DateText::initWithCoder(Unarchiver& coder)
{
    TextGraphic::initWithCoder(coder);
    const int v = coder.versionForClassName("DateText").value_or(0);
    // Archives below 300, or with no version recorded, hold the flags as one packed short ahead of
    // the format and the day; later ones hold a byte for each flag after them.
    if (v >= 300) {
        unsigned char update = 0, needs = 0;
        coder.decodeValuesOfObjCTypes("ii", dateFormat_, lastUpdateTime_);
        coder.decodeValuesOfObjCTypes("CC", update, needs);
        dFlags_ = DateFlags();
        dFlags_.updateDate = update != 0;
        dFlags_.needsUpdate = needs != 0;
    } else {
        std::int16_t flags = 0;
        coder.decodeValuesOfObjCTypes("sii", flags, dateFormat_, lastUpdateTime_);
        dFlags_ = DateFlags::fromWord(KNSwapShortBitFields(std::uint16_t(flags)));
    }
    // Comes last so that it overrides the archived flag on both paths. The text is not rebuilt
    // here: lastUpdateTime_ keeps the archived day for the next check to compare.
    dFlags_.needsUpdate = 1;
}

} // namespace moldra
