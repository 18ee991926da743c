// Tiling patterns: a named PostScript pattern whose tile is drawn by ordinary
// graphics. Effect graphics and Super Text fill with one by name.
//
// The class keeps the program's pattern table (every pattern the program
// knows, in the order the patterns entered it, which is the palette's
// order), loads it once from the four "patterns" folders (the user's, the
// maker's and the local shared folders, the application's own), and reads and
// writes pattern files (".pattern": one archive whose root is the pattern)
// and the pasteboard form of a dragged pattern (the same archive).
//
// PostScript. A pattern's procedure text defines it, under its name, in the
// dictionary moldraPatterns (PSSetPattern fetches it from there, so no name
// shadows an operator); the text is rebuilt from the graphics whenever they,
// the box, the steps, the name or the tiling type change, and never taken
// from a file. A print job or an EPS defines each pattern once, in its
// prologue (the canvas's endPrologue); any other context that draws a pattern
// defines it before the first use in that context. Screen drawing runs on
// the PostScript servers inside save and restore, so its definitions go into
// every server's prologue instead (graphics/screen_prologue.h), again when the
// pattern changed. A pattern whose tile uses other patterns defines those
// first; a use that would close a cycle (a tile using its own pattern,
// directly or through another) draws no pattern and is logged.
//
// Names become file names: only a plain file name (patternNameProblem) is
// ever written, read as a library file or deleted.
#pragma once

#include "graphics/graphics_list.h"

#include "platform/color.h"
#include "platform/object.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Graphic;
class Pasteboard;
class Pattern;

// What the table asks of the pattern palette (inspectors/pattern_palette.h),
// which registers itself through Pattern::setPaletteProvider.
class PatternLibraryPaletteRole {
public:
    virtual ~PatternLibraryPaletteRole() = default;
    // Enters the pattern into the table and the palette and writes its file,
    // asking when the name is taken; false when the user cancelled (or the
    // pattern could not be entered).
    virtual bool addPatternToMatrix(const std::shared_ptr<Pattern>& pattern) = 0;
    // Lays the swatches out again from the table.
    virtual void resizeMatrix() = 0;
    // Shows a swatch for a pattern just entered into the table by other
    // means (a document's pattern); writes nothing.
    virtual void showEnteredPattern(const std::shared_ptr<Pattern>& pattern) = 0;
};

// Renders a tile's graphics to bare PostScript (canvas/pattern_spit_out_view.h
// registers the one implementation).
class PatternTileRendererRole {
public:
    virtual ~PatternTileRendererRole() = default;
    // The PostScript that draws the graphics inside (0, 0, size), without
    // header, prologue or trailer.
    virtual QByteArray tileCode(const GraphicList& graphics, float width, float height) = 0;
};

class Pattern : public Object {
    MOLDRA_OBJECT(Pattern)
public:
    static constexpr int kVersion = 400;
    static constexpr float kPreviewSide = 28;
    // Pattern files are small; anything larger is no pattern file.
    static constexpr qint64 kLargestPatternFile = 16 * 1024 * 1024;
    static const QString kDefaultPatternName; // "Default_Pattern"
    static const QString kFileExtension;      // "pattern"
    static const QString kPasteboardType;     // "Kestrin Pattern Drag and Drop Type"

    // Where the table's pattern came from; FromDocument: a document or a
    // graphics list brought it, and no folder holds it.
    enum Storage : int { UserFolder = 0, LocalLibrary = 1, MakerLocalLibrary = 2, OwnFolder = 3, FromDocument = 4 };

    Pattern() = default;
    // initPatternName:bbox:tilingType:xStep:yStep:andGraphics:. A step of
    // exactly 0 becomes 0.1.
    Pattern(const QString& name, const std::array<float, 4>& bbox, int tilingType, float xStep, float yStep,
        GraphicList graphics);

    // --- the table ----------------------------------------------------------------------
    // Loads the library once.
    static void initialize();
    // Every pattern in the order it entered the table (patternHash).
    static const std::vector<std::shared_ptr<Pattern>>& patterns();
    static int patternCount();
    static std::shared_ptr<Pattern> patternForName(const QString& name);
    static bool patternExists(const QString& name);
    // Enters the pattern through the palette (or into the table and the
    // user's folder when there is no palette). False when the name is taken
    // or refused (the reason in `error`).
    static bool addPattern(const std::shared_ptr<Pattern>& pattern, QString* error = nullptr);
    // Enters a pattern a document or a graphics list brought, so that its
    // graphics draw it, and shows it in the palette; no file is written: it
    // joins the user's library only when the user saves it. False when the
    // name is taken or refused (the reason in `error`).
    static bool enterFromDocument(const std::shared_ptr<Pattern>& pattern, QString* error = nullptr);
    // Whether the library's pattern of the name may be deleted: not the
    // default pattern and stored in the user's folder; says why not with an
    // alert.
    static bool mayBeDeleted(const QString& name);
    // Deletes the library's pattern of the pattern's name, its file and its
    // table entry, after every open document let its graphics go; reports
    // refusals and failures with alerts.
    static bool removePattern(const std::shared_ptr<Pattern>& pattern);
    // The library's pattern to use for a dropped pattern; none when the user
    // refused it.
    static std::shared_ptr<Pattern> checkPattern(const std::shared_ptr<Pattern>& pattern);
    // Makes the named pattern the current colour of the current context.
    // False (nothing made current) when the table has no such pattern or its
    // use would close a cycle.
    static bool setPatternNamed(const QString& name);

    // Table primitives for the palette: put the pattern under its name (in
    // place of a pattern of that name, else at the end), take one out.
    static void enterIntoTable(const std::shared_ptr<Pattern>& pattern);
    static void removeFromTable(const QString& name);
    // Index in the table; -1 when absent.
    static int indexOfPatternNamed(const QString& name);

    // The palette, made on first use by the provider (the application sets
    // it); none without one.
    static void setPaletteProvider(std::function<PatternLibraryPaletteRole*()> provider);
    static void setTileRenderer(std::function<std::unique_ptr<PatternTileRendererRole>()> factory);
    // Asked before a pattern is deleted: every open document's pages let go
    // of it (set by the framework); answers false to keep the pattern.
    static void setDeletionHook(std::function<bool(const QString& name)> hook);

    // --- names, folders and files --------------------------------------------------------
    // Why `name` cannot name a pattern file (empty when it can): it must be
    // one plain file name, no "." or "..", no "/", no NUL or control
    // character, and short enough for the extension.
    static QString patternNameProblem(const QString& name);
    static bool isPatternFile(const QString& extension);
    static QString getPatternDir();
    static QString getLocalLibDirAlternate(bool alternate);
    static QString getOwnPatterns();
    // For tests and the build: the application's own folder.
    static void setOwnPatternsFolder(const QString& folder);
    static QString pathForPattern(const Pattern& pattern);
    static void loadDirEntriesFromDirectory(const QString& folder, int storage);
    static void initializeHash();
    // Forgets the table and loads nothing until initialize runs again
    // (tests).
    static void resetTable();

    static QByteArray dataForPattern(const Pattern& pattern);
    static bool writePatternToFile(const Pattern& pattern, const QString& path, QString* error = nullptr);
    static bool writePatternToOwnFile(const Pattern& pattern, QString* error = nullptr);
    static std::shared_ptr<Pattern> readPatternFromData(const QByteArray& data, QString* error = nullptr);
    // Asks when the stored name differs from the file's (and rewrites the
    // file on OK); `ask` false keeps the stored name without asking.
    static std::shared_ptr<Pattern> readPatternFromFile(const QString& path, QString* error = nullptr,
        bool ask = true);
    static bool writePatternToPasteboard(const Pattern& pattern, Pasteboard& pasteboard);
    // The distinct patterns the graphics use, first met walking back to
    // front (into groups); one a name, as the table keeps one a name.
    static void patternsUsedBy(const GraphicList& list, std::vector<std::shared_ptr<Pattern>>& into);
    static std::shared_ptr<Pattern> readPatternFromPasteboard(const Pasteboard& pasteboard);

    // --- the pattern -----------------------------------------------------------------------
    std::shared_ptr<Pattern> deepCopy() const;
    void createProcedure();
    void setPaintProc() { createProcedure(); }
    // The procedure text, built first when there is none.
    const QByteArray& procedureText();
    // The procedure wrapped for the moldraPatterns dictionary, as it is sent.
    QByteArray definitionText();
    void initProcInServer();
    // Defines the pattern (and the patterns its tile uses) where the current
    // context needs it, then makes it current. False when it could not be.
    bool set();
    // The definitions alone, as set makes them.
    bool define();
    // The 28-point swatch the palette shows, made on first use.
    const QImage& image();
    bool hasImage() const { return !image_.isNull(); }
    // Makes the swatches of all the patterns that have none yet, side by
    // side on sheets (one server job a sheet, the sheets on the servers at
    // once) cut apart afterwards; each the picture image() would make alone.
    static void makeImages(const std::vector<std::shared_ptr<Pattern>>& patterns);
    QByteArray getCode();
    static QByteArray filteredStringFromData(const QByteArray& eps);
    // The patterns the tile's graphics use, each once, first met walking
    // back to front (groups included).
    std::vector<std::shared_ptr<Pattern>> patternsInTile() const;

    void setPatternName(const QString& name);
    void setTilingType(int type);
    const std::array<float, 4>& bbox() const { return bbox_; }
    void setBBox(const std::array<float, 4>& box) { bbox_ = box; }
    float xStep() const { return xStep_; }
    void setXStep(float step) { xStep_ = step; }
    float yStep() const { return yStep_; }
    void setYStep(float step) { yStep_ = step; }
    int XUID() const { return xuid_; }
    void setXUID(int xuid) { xuid_ = xuid; }
    const QString& patternName() const { return name_; }
    const std::optional<QByteArray>& paintProc() const { return paintProc_; }
    const GraphicList& graphics() const { return graphics_; }
    void setGraphicsList(GraphicList graphics) { graphics_ = std::move(graphics); }
    int paintType() const { return paintType_; }
    void setPaintType(int type) { paintType_ = type & 3; }
    int tilingType() const { return tilingType_; }
    bool initialized() const { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }
    bool cantOverwrite() const { return cantOverwrite_; }
    int whereStored() const { return whereStored_; }
    void setWhereStored(int storage) { whereStored_ = storage & 7; }
    const std::optional<Color>& color() const { return color_; }
    // Rises with every rebuild of the procedure text.
    quint64 procedureGeneration() const { return generation_; }
    // How many procedure texts were built, by every pattern (benchmarks).
    static quint64 proceduresBuilt();

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    static void makeImagesOf(const std::vector<Pattern*>& patterns);

    std::array<float, 4> bbox_ {};
    float xStep_ = 0;
    float yStep_ = 0;
    std::optional<Color> color_;
    int xuid_ = 0;
    std::optional<QByteArray> paintProc_;
    QString name_;
    GraphicList graphics_;
    int paintType_ = 0;
    int tilingType_ = 0;
    bool initialized_ = false;
    bool cantOverwrite_ = false;
    int whereStored_ = 0;
    QImage image_;
    quint64 generation_ = 0;
};

} // namespace moldra
