// A page as the view of a print job, and the switch that tells the program
// that a job is being made.
//
// The page prints its graphics only (no background, grid, template image or
// guides: the page's drawRect draws only them into a PostScript context that
// does not draw to the screen). A page that knows its pages itself (the
// visible part of a zoomed page) prints those; otherwise the page is cut
// into sheets of the printable area, from its top-left corner, and a page
// that fits prints on one sheet.
#pragma once

#include "platform/geometry.h"
#include "platform/print_alert.h"
#include "platform/print_operation.h"

#include <QString>

#include <memory>

namespace moldra {

class GraphicViewKestrin;
class PrintInfo;
class Window;

// True from the start to the end of a print job of a document.
bool inPrint();
void setInPrint(bool printing);

class PagePrintView : public PrintView {
public:
    // `atZoomOne`: the page goes to zoom 1 while the job is made
    // (saveZoom / restoreZoom around it).
    PagePrintView(GraphicViewKestrin& page, const PrintInfo& info, bool atZoomOne);

    int pageCount() const override;
    Rect rectForPage(int page) const override;
    bool drawPage(int page, const Rect& rect, PSContext& context, QString* error) override;
    void endHeaderComments(PSContext& context) override;
    void endPrologue(PSContext& context) override;
    void beginTrailer(PSContext& context) override;
    void drawSheetBorderWithSize(Size paperSize, PSContext& context) override;
    void beginDocument() override;
    void endDocument() override;

    // The sheets of the printable area that cover `bounds`, row by row from
    // the top-left corner; the whole bounds when they fit on one.
    static std::vector<Rect> sheetsFor(const Rect& bounds, const PrintInfo& info);

private:
    GraphicViewKestrin& page_;
    const PrintInfo& info_;
    bool atZoomOne_;
};

// Prints the page: through the print panel when `path` is empty, else to
// that file without panels. A job that fails (a file that cannot be
// written, a spooler that refuses it) is reported with an alert; a
// cancelled panel ends quietly. Answers whether the job got where it went.
bool printPage(GraphicViewKestrin& page, const PrintInfo& info, const QString& path, bool atZoomOne);
// An operation the user starts from the Print panel: the spooler runs in
// the background and reports a failure in the "Print" alert; a relative
// file name is taken in the folder of the window's document.
void setUpInteractivePrinting(PrintOperation& operation, const Window* window);

} // namespace moldra
