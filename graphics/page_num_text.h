// PageNumText, the page-number marker: a one-line text graphic that shows
// the number of the page it stands on. Every page of a document may hold
// one, and the markers of a document are twins: moving, resizing or
// restyling one (font, text colour, alignment) does the same to the marker
// of every other page, through the document that numbers them.
//
// The number is kept by the marker: the document gives each marker its
// page's number (and itself as the twins' keeper) whenever its pages change,
// so a marker drawn anywhere (a thumbnail, an EPS of its page, a window that
// is not in front) shows its own page's number. A print job that numbers
// its sheets (PrintSheetScope) prints the sheet's number instead; the
// screen shows the page's again afterwards. A marker no document numbered
// yet keeps the text it has ("##" when new).
#pragma once

#include "graphics/text_graphic.h"

#include <memory>

namespace moldra {

class PageNumberTwinsRole;

class PageNumText : public TextGraphic {
    MOLDRA_OBJECT(PageNumText)
public:
    PageNumText();
    ~PageNumText() override;

    // initFrame:in:font:alignment:color: the frame as its bounds, text "##"
    // in the font, alignment and colour.
    PageNumText* initFrameInFontAlignmentColor(const Rect& frame, GraphicView* page, const Font& font,
        int alignment, const Color& color);

    // The number of the page the marker stands on (0: none yet), and the
    // object keeping its twins (none: changes stay with this marker). The
    // text follows the number at once.
    void setPageNumberTwins(int number, const std::shared_ptr<Object>& twins);
    int pageNumber() const { return pageNumber_; }
    // The text it would draw now: the sheet's number while a sheet of a
    // print job is drawn, else the page's number.
    int shownNumber() const;
    // The keeper of its twins, when it still exists.
    PageNumberTwinsRole* twins() const;

    // The printed sheet's number while one lives (1 for a sheet 0), for
    // every marker drawn into a context that is not the screen.
    class PrintSheetScope {
    public:
        explicit PrintSheetScope(int sheet);
        ~PrintSheetScope();
        PrintSheetScope(const PrintSheetScope&) = delete;
        PrintSheetScope& operator=(const PrintSheetScope&) = delete;

    private:
        int previous_;
    };

    // Set while a change is handed to the twins, so that they do not hand
    // it on again.
    static bool alreadyGoing();

    // A marker's frame and text put back as they were (undo): nothing is
    // handed to the twins.
    void restoreFrameAndText(const Rect& bounds, const QByteArray& richText);

    // ---- Twin-keeping overrides
    void moveBy(const Point* delta) override;
    void sizeTo(Size size) override;
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;
    void changeFont(Object* sender) override;
    void setTextColor(const Color& color) override;
    void setTextAlignment(int alignment) override;
    using TextGraphic::setTextAlignment;
    void moveOthersBy(Point vector);
    void sizeOthersTo(Size size);

    // Its text is the page number: the user does not edit it.
    bool isEditable() const override;
    bool editIn(const Event* event, GraphicView* view) override;
    QString title() const override;

    using TextGraphic::draw;
    bool draw() override;

    void initWithCoder(Unarchiver& coder) override;

private:
    // The text becomes the number, keeping font, colour and alignment.
    void showNumber(int number);
    // Hands a change to the twins unless they are being handed one.
    template <class Hand>
    void forward(Hand hand);

    int pageNumber_ = 0;
    // The number the text was last made to show (0: not known).
    int textNumber_ = 0;
    std::weak_ptr<Object> twins_;
};

// The marker of a graphics list: the first PageNumText found from its last
// graphic to its first, looking into groups in the same order.
PageNumText* pageMarkerIn(const std::vector<std::shared_ptr<Graphic>>& graphics);
// Every PageNumText of the list, groups included.
void pageMarkersIn(const std::vector<std::shared_ptr<Graphic>>& graphics, std::vector<PageNumText*>& markers);

} // namespace moldra
