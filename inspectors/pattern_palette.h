// The pattern palette: a floating panel showing every pattern of the
// library (effects/pattern.h) as a grid of 28-point swatches, in the order
// the patterns entered the table. A swatch drags out as the pattern (onto a
// graphic, another window, the editor's sample); a quick click opens the
// pattern editor on it. Patterns and pattern files dropped on the swatches
// or on the scroll view around them enter the library; a name already taken
// asks "Update", "Cancel" or "Rename" (a new name is asked about again when
// it is taken too).
//
// One palette per process, made on first use (PatternPalette::palette) and
// never destroyed; closing the panel hides it. The panel is built in code;
// its frame is kept under "Pattern_Palette".
#pragma once

#include "inspectors/swappable_view.h"

#include "effects/pattern.h"
#include "framework/tiled_scroll_view.h"

#include "platform/window_delegate.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <set>

class QScrollArea;

namespace moldra {

class PatternPalette;

class PatternMatrix : public DragMatrix, public ViewDelegateRole {
    MOLDRA_OBJECT(PatternMatrix)
public:
    explicit PatternMatrix(QWidget* parent = nullptr);

    // DragMatrix's, then the matrix takes dropped patterns and file names.
    void initFromForOwner(Matrix* old, DragMatrixOwner* owner) override;
    // The palette.
    Object* delegate() const override;

    // Whether a drag with this data may be dropped here: a pattern that is
    // not this matrix's own swatch going out, or pattern files.
    bool acceptsDrag(const QMimeData* data) const;
    // The dropped pattern or pattern files entered into the library; false
    // when nothing was taken.
    bool takeDrop(const QMimeData* data);
    // A pattern file added through the palette; false when it cannot be
    // read or the user cancelled.
    bool loadFile(const QString& path);
    void editAPatternInCell(const ButtonCell& cell);
    // "Delete is pending": nothing is deleted here.
    void deleteSelection(Object* sender);

protected:
    // A click released within 0.2 seconds edits; a drag, or a press held
    // longer, drags the pattern out.
    void doMouseDown(const Event& press) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PatternPalette* palette() const;
};

class PatternPalette : public DragPalette,
                       public PatternPaletteRole,
                       public PatternLibraryPaletteRole,
                       public WindowDelegate {
    MOLDRA_OBJECT(PatternPalette)
public:
    static constexpr int kCellSide = 28;

    PatternPalette();
    ~PatternPalette() override;

    // The palette, made on first use ("Loading Patterns..." while its
    // swatches are made); none when its panel cannot be made.
    static PatternPalette* palette();
    // The palette when it was made; none otherwise.
    static PatternPalette* existing();
    // Opens the pattern editor on a pattern (the editor sets it).
    static void setEditorOpener(std::function<void(const std::shared_ptr<Pattern>&)> opener);
    static void openEditor(const std::shared_ptr<Pattern>& pattern);

    void loadNib() override;
    void doWindowStuff();
    void orderFront(Object* sender);
    int numberColumns() const { return numberColumns_; }

    void loadMatrix();
    bool addPatternToMatrixAt(const std::shared_ptr<Pattern>& pattern, int index);
    // Adds the pattern to the library and the palette (asking when its name
    // is taken); true when added or updated, false when the user cancelled
    // or it could not be added.
    bool addPatternAndImage(std::shared_ptr<Pattern> pattern, const QImage& image);
    bool addPatternToMatrix(const std::shared_ptr<Pattern>& pattern) override;
    void addPatternToMatrixImage(const std::shared_ptr<Pattern>& pattern, const QImage& image);
    int patternCount() const { return Pattern::patternCount(); }
    void editAPattern(Object* sender);
    void resizeMatrix(bool force);
    void resizeMatrix() override { resizeMatrix(true); }
    void showEnteredPattern(const std::shared_ptr<Pattern>& pattern) override;
    // Makes the swatches that the scroll view shows (and a row beyond it
    // each way) and are not made yet, all in a few server jobs; the others
    // are made as they scroll into view.
    void drawShownSwatches();
    // The pattern a swatch shows; none for an empty one.
    std::shared_ptr<Pattern> patternOfCell(const ButtonCell& cell) const;

    // PatternPaletteRole (drops on the scroll view).
    QString pasteboardType() const override;
    void addPatternImage(std::shared_ptr<Object> pattern, const QImage& image) override;
    // The swatch's pattern as the drag's data.
    bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) override;

    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    void windowDidResize(Window& sender) override;
    void windowDidMove(Window& sender) override;

protected:
    DragMatrix* makeMatrix() override;

private:
    void setSwatch(ButtonCell& cell, const std::shared_ptr<Pattern>& pattern, const QImage& image);
    void clearSwatch(ButtonCell& cell);
    void redisplay();
    // Writes the pattern into the user's folder; says why not with an alert.
    bool writeOwnFile(const Pattern& pattern);

    int numberColumns_ = 10;
    int nextTag_ = 1;
    std::map<int, std::shared_ptr<Pattern>> patternsByTag_;
    // The tags of the cells that show their pattern's swatch.
    std::set<int> swatchShown_;
    QPointer<QScrollArea> scrollArea_;
};

} // namespace moldra
