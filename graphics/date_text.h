// DateText, the date marker: a text graphic whose text is a day formatted by
// one of the date library's nine formats, and, when asked, brought up to the
// current day whenever it is drawn.
#pragma once

#include "graphics/text_graphic.h"

#include <cstdint>
#include <functional>

namespace moldra {

// The marker's flag word, allocated from bit 0.
struct DateFlags {
    std::uint16_t updateDate : 1 = 0;  // bit 0: brought up to date whenever drawn
    std::uint16_t needsUpdate : 1 = 0; // bit 1: set when read from an archive
    std::uint16_t unused : 14 = 0;

    std::uint16_t word() const;
    static DateFlags fromWord(std::uint16_t word);
};

class DateText : public TextGraphic {
    MOLDRA_OBJECT(DateText)
public:
    // The format number the inspector's switch stands for when it is off:
    // printed with format 1.
    static constexpr int unformatted = -2;

    DateText();

    // The day markers take as today (the date library's today unless set).
    static int currentDay();
    static void setDayClock(std::function<int()> clock);

    // A marker of today in format 5 that keeps itself up to date.
    DateText* initFrameInFont(const Rect& frame, GraphicView* view, const Font& font);
    QString title() const override;
    Object* defaultInspector() const override;
    Object* firstInspector() const override;

    // The day formatted by the marker's format (format 1 for unformatted).
    QString stringValueForTime(int dayNumber) const;
    // Takes today when it differs from the day shown; answers whether it did.
    bool getCurrentTime();
    // The text becomes the day shown, in the marker's alignment.
    void setNewDateString();
    void updateCurrentTime();
    using TextGraphic::draw;
    bool draw() override;

    void setDateFormat(int format);
    int dateFormatTag() const { return dateFormat_; }
    void setAlwaysUpdate(bool update) { dFlags_.updateDate = update ? 1 : 0; }
    bool alwaysUpdate() const { return dFlags_.updateDate; }
    void setNeedsUpdate(bool update) { dFlags_.needsUpdate = update ? 1 : 0; }
    bool needsUpdate() const { return dFlags_.needsUpdate; }
    int lastUpdateTime() const { return lastUpdateTime_; }
    DateText* formatter() { return this; }
    Object* fieldRep() const override;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    DateFlags dFlags_;
    std::int32_t lastUpdateTime_ = 0;
    std::int32_t dateFormat_ = 0;
};

// A format that puts the day first.
bool isEuroFormat(int format);

} // namespace moldra
