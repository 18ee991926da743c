// Copy, cut and paste of a page: the part of its canvas
// (GraphicView::pasteboard()) that writes the selection to a pasteboard,
// reads graphics, text and pictures back from one with the cascade of
// repeated pastes, and draws the pictures of the program's own graphics that
// other programs ask for.
//
// The canvas owns it. What the responder chain and the subclasses reach on
// the canvas stays there: the Paste action and the allowPasteOf hook, which
// the framework's and the pattern's pages override, and the services
// requestor's calls. Only the code that copies or pastes includes this
// header.
#pragma once

#include "platform/geometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;
class Object;
class Pasteboard;

class GraphicViewPasteboard {
public:
    using GraphicPtr = std::shared_ptr<Graphic>;
    using GraphicList = std::vector<GraphicPtr>;

    explicit GraphicViewPasteboard(GraphicView& view) : view_(view) { }

    // ===== Copy and cut =====

    // Copy: the selection to the general pasteboard, as the private list
    // type (written now) and EPS and TIFF (rendered when someone asks).
    void copy(Object* sender);
    // Copy, then delete, as one "Cut" step.
    void cut(Object* sender);
    // Copies every graphic of the page (the selection is put back).
    void copyAll(Object* sender);
    // The declaration of the types on the pasteboard (the private list type
    // always; EPS and TIFF when `types` is empty or asks for them) and the
    // list's data; none when the selection is empty.
    GraphicView* copyToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types);
    GraphicView* copyToPasteboard(Pasteboard& pasteboard) { return copyToPasteboardTypes(pasteboard, {}); }
    // The selection's graphics-list archive; null for an empty selection.
    QByteArray copySelection();

    // ===== Paste =====

    // Pastes the general pasteboard (Paste, Paste and Link, Paste Link by
    // the link mode 0, 1, -1): the program's own graphics with the cascade
    // of repeated pastes, else text (or a picture) from another program as
    // one new graphic. One undo step.
    void pasteAndLink(Object* sender, int linkMode);
    // The native paste: the graphics of the private type, put in front and
    // selected as one "Paste" step; none (nothing recorded) when the data is
    // not a readable list, which is said in `error`. Other data goes to the
    // foreign paste at `p` (the middle of the visible area for the zero
    // point).
    // `placed` tells whether a graphic went on the page.
    GraphicList pasteFromPasteboardAndLinkAt(
        Pasteboard& pasteboard, int linkMode, Point p, QString* error = nullptr, bool* placed = nullptr);
    GraphicList pasteFromPasteboard(Pasteboard& pasteboard) { return pasteFromPasteboardAndLinkAt(pasteboard, 0, Point()); }
    // Text (RTF or plain) becomes a paragraph text placed at `p` as one "New"
    // step; true when a graphic was placed. A picture is refused with a
    // message until pictures can be placed.
    bool pasteForeignDataFromPasteboardAndLinkAt(Pasteboard& pasteboard, int linkMode, Point p);
    // A selection wholly off the page moves back to its middle (snapped).
    void moveSlistIntoBounds();
    // The next paste starts a new cascade.
    void decrementPasteCount() { --lastPastedChangeCount_; }
    // The graphics of the general pasteboard's private type added in front
    // and selected, nothing recorded (for pasting a whole page); true when
    // any were read.
    bool pasteAll(Object* sender);
    // The cascade state, for tests.
    int consecutivePastes() const { return consecutivePastes_; }
    static Point pasteOffset();

    // ===== Pictures of the graphics =====

    // EPS or TIFF of the selection (the whole page without one) written to a
    // file atomically; false for an empty page or a failed picture or write.
    bool writeEPSOrTIFFToFileIsTiffJustSelection(const QString& path, bool tiff, bool justSelection);
    // One picture of the selection (the page without one) on the pasteboard.
    void copyEPSToPasteboard(Pasteboard& pasteboard);
    void copyTIFFToPasteboard(Pasteboard& pasteboard);
    QByteArray copySelectionAsPS();
    QByteArray copySelectionAsTIFF();
    // The default "TiffNoAlpha" is a number above 0.
    static bool noAlpha();
    // The pasteboard's lazy renderer: EPS or TIFF of the private list on the
    // same pasteboard, drawn by a scratch page; other types get no data.
    static void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type);
    // The list of the data rendered by a scratch page as EPS (PostScript) or
    // TIFF and set on the pasteboard; false when the data holds no list.
    static bool convertToPasteboard(const QByteArray& listData, const QString& type, Pasteboard& pasteboard);
    // A clip-art file's EPS on the pasteboard; false when it holds no list.
    static bool convertFileToPasteboard(const QString& path, Pasteboard& pasteboard);
    // The process name as the data of the QZE application type.
    static void writeQZESourceApplicationToPasteboard(Pasteboard& pasteboard);
    // Logs that nothing supplies it, and answers nothing.
    QByteArray dataForQZEUsingList(const GraphicList& list);

    // ===== Menu items =====

    // For validateMenuItem: true for cut, copy and paste, with `enabled`
    // set: cut and copy with a selection, paste while the general pasteboard
    // holds graphics, text or a picture.
    bool validatePasteboardItem(const std::string& action, bool* enabled) const;

private:
    GraphicView& view_;
    int consecutivePastes_ = 0;
    int lastPastedChangeCount_ = 0;
    int lastCopiedChangeCount_ = 0;
    int lastCutChangeCount_ = 0;
    // Not owned: a graphic that is gone leaves the cascade's step as it was.
    std::weak_ptr<Graphic> originalPaste_;
};

} // namespace moldra
