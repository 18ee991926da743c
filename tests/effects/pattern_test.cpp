// Patterns: the procedure text, the archive and its older layouts, the table
// and the library folders, names that come from outside, and the pattern
// fill drawn on the server, in print and in EPS.
#include "effects_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/own_picture_role.h"
#include "effects/pattern.h"
#include "graphics/screen_prologue.h"

#include "platform/archive_objects.h"
#include "platform/pasteboard.h"

#include "support/log_capture.h"
#include "support/ps_interpreter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace moldra::test {
namespace {

bool logged(const LogCapture& log, const char* text)
{
    return log.messages.join(QLatin1Char('\n')).contains(QLatin1String(text));
}

class PatternTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        ASSERT_TRUE(own.isValid());
        // The user's library folder lies in ~/Library, as on a user's system.
        ASSERT_TRUE(QDir().mkpath(defaults.filePath(QStringLiteral("Library"))));
        Pattern::resetTable();
        Pattern::setOwnPatternsFolder(own.path());
    }
    void TearDown() override
    {
        Pattern::resetTable();
        Pattern::setOwnPatternsFolder({});
        EffectsTest::TearDown();
    }

    // A black dot of 6 points in a tile of `side` points.
    std::shared_ptr<Pattern> dots(const QString& name, float side = 12)
    {
        auto dot = made<MCircle>(Rect(side / 4, side / 4, side / 2, side / 2));
        dot->changeUseFill(true);
        dot->changeFillStartColor(Color::black());
        dot->changeFillEndColor(Color::black());
        return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, side, side }, 1, side, side,
            GraphicList { dot });
    }

    // A square filled with the pattern.
    std::shared_ptr<MRectangle> filled(const QString& name, const Rect& rect)
    {
        auto g = made<MRectangle>(rect);
        g->changeUseFill(true);
        g->setPatternName(name);
        return g;
    }

    QTemporaryDir own;
};

TEST_F(PatternTest, ProcedureTextHasTheBoxFromTheOriginAndTheStepsAndDefinesTheName)
{
    Pattern p(QStringLiteral("Bricks"), { 10, 10, 34, 40 }, 5, 24, 0, {});
    const QByteArray text = *p.paintProc();
    EXPECT_TRUE(text.startsWith("<<\n/PaintType 1 /PatternType 1 /TilingType 1\n"
                                "/BBox [0.000000 0.000000 24.000000 30.000000]\n"
                                // The step of 0 is a tenth of a point; the
                                // tiles are drawn no closer than an eighth
                                // of their height (30 / 8).
                                "/XStep 24.000000 /YStep 3.750000\n"
                                "/PaintProc {\nbegin\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nend\n}\n>>\nmatrix  makepattern /Bricks exch def\n")) << text.toStdString();

    // A 24 x 24 tile: the whole text, byte for byte, around its tile code.
    auto square = dots(QStringLiteral("Square"), 24);
    const QByteArray code = square->getCode();
    EXPECT_EQ(*square->paintProc(),
        "<<\n/PaintType 1 /PatternType 1 /TilingType 1\n/BBox [0.000000 0.000000 24.000000 24.000000]\n"
        "/XStep 24.000000 /YStep 24.000000\n/PaintProc {\nbegin\n"
            + code + "\nend\n}\n>>\nmatrix  makepattern /Square exch def\n");
    // The tile's code draws the graphic alone: no header, prologue,
    // procedure set, setup, trailer or showpage.
    EXPECT_FALSE(code.contains("%%"));
    EXPECT_FALSE(code.contains("showpage"));
    EXPECT_FALSE(code.contains("/pathtextdict"));
    EXPECT_TRUE(code.contains("rectclip"));
}

TEST_F(PatternTest, NamesAreWrittenAsLiteralNamesAndRenamingRebuilds)
{
    auto p = dots(QStringLiteral(") show ("));
    EXPECT_TRUE(p->paintProc()->endsWith("matrix  makepattern (\\) show \\() cvn exch def\n"));
    const quint64 before = p->procedureGeneration();
    p->setPatternName(QStringLiteral(") show ("));
    EXPECT_EQ(p->procedureGeneration(), before);
    p->setPatternName(QStringLiteral("fill"));
    EXPECT_GT(p->procedureGeneration(), before);
    EXPECT_TRUE(p->paintProc()->endsWith("matrix  makepattern /fill exch def\n"));
}

TEST_F(PatternTest, TheTileIsSlicedAsBytes)
{
    const QByteArray eps = "%!PS\n%%EndSetup\n(a\\\\b\\051) show\n%%Trailer\nshowpage\n";
    EXPECT_EQ(Pattern::filteredStringFromData(eps), "(a\\\\b\\051) show");
    EXPECT_EQ(Pattern::filteredStringFromData("0 0 moveto\n"), "0 0 moveto\n");
}

TEST_F(PatternTest, StepsOfZeroBecomeATenthAndNegativeOnesStay)
{
    Pattern p(QStringLiteral("p"), { 0, 0, 1, 1 }, 1, 0, -3, {});
    EXPECT_FLOAT_EQ(p.xStep(), 0.1f);
    EXPECT_FLOAT_EQ(p.yStep(), -3.0f);
    // A file holds a pattern to the same: a step of 0 read is a tenth.
    auto stored = std::make_shared<Pattern>(QStringLiteral("p"), std::array<float, 4> { 0, 0, 1, 1 }, 1, 1, 1,
        GraphicList());
    stored->setXStep(0);
    stored->setYStep(0);
    const std::shared_ptr<Pattern> read = Pattern::readPatternFromData(Pattern::dataForPattern(*stored));
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->xStep(), 0.1f);
    EXPECT_FLOAT_EQ(read->yStep(), 0.1f);
}

// Tiles are drawn no closer than an eighth of their extent, in the step's
// direction, so that no render paints more than 8 x 8 copies over a point;
// the pattern keeps its steps.
TEST_F(PatternTest, TheProcedureSetsTilesNoCloserThanAnEighthOfTheirSize)
{
    struct Case {
        float side, step;
        const char* drawn;
    };
    for (const Case& c : { Case { 24, 24, "24.000000" }, Case { 24, 3, "3.000000" }, Case { 24, 0.01f, "3.000000" },
             Case { 24, -0.1f, "-3.000000" }, Case { 1e6f, 24, "125000.000000" }, Case { 0.1f, 0.1f, "0.100000" } }) {
        SCOPED_TRACE(c.drawn);
        Pattern p(QStringLiteral("p"), { 0, 0, c.side, c.side }, 1, c.step, c.step, {});
        EXPECT_FLOAT_EQ(p.xStep(), c.step);
        EXPECT_TRUE(p.procedureText().contains("/XStep " + QByteArray(c.drawn) + " /YStep " + c.drawn + "\n"))
            << p.procedureText().left(200).toStdString();
    }
}

TEST_F(PatternTest, ArchiveReadsBackAndNeverKeepsTheStoredProcedure)
{
    auto p = dots(QStringLiteral("Dots"));
    p->setXUID(1);
    const QByteArray data = Pattern::dataForPattern(*p);
    auto back = Pattern::readPatternFromData(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->patternName(), QStringLiteral("Dots"));
    EXPECT_EQ(back->bbox(), p->bbox());
    EXPECT_EQ(back->XUID(), 1);
    EXPECT_EQ(back->tilingType(), 1);
    EXPECT_EQ(back->paintType(), 1);
    ASSERT_EQ(back->graphics().size(), 1u);
    // Written, never taken: rebuilt from the graphics.
    EXPECT_FALSE(back->paintProc());
    EXPECT_EQ(back->procedureText(), *p->paintProc());

    // A file's procedure that would run anything never reaches a context.
    ArchiveFixtureWriter w;
    w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "Pattern", 400 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("IICC", std::uint32_t(1), std::uint32_t(1), static_cast<unsigned char>(0),
            static_cast<unsigned char>(0));
        a.encodeValuesOfObjCTypes("iffffff", std::int32_t(0), 0.0f, 0.0f, 8.0f, 8.0f, 8.0f, 8.0f);
        ObjectPtr name = std::make_shared<StringObject>(QStringLiteral("Evil"));
        ObjectPtr proc = std::make_shared<StringObject>(QStringLiteral("quit"));
        ObjectPtr graphics = std::make_shared<ArrayObject>();
        a.encodeValuesOfObjCTypes("@@@", name, proc, graphics);
        a.encodeObject(nullptr);
    }));
    auto evil = Pattern::readPatternFromData(w.archiverData());
    ASSERT_TRUE(evil);
    EXPECT_FALSE(evil->procedureText().contains("quit"));
}

// The older layouts, written as the program wrote them then.
QByteArray oldPattern(int version, std::uint32_t flagWord)
{
    ArchiveFixtureWriter w;
    w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "Pattern", version } }, [=](Archiver& a) {
        if (version <= 299) {
            a.encodeValuesOfObjCTypes("iiffffff", std::int32_t(flagWord), std::int32_t(0), 2.0f, 3.0f, 14.0f, 15.0f,
                12.0f, 12.0f);
        } else {
            a.encodeValuesOfObjCTypes("IICC", std::uint32_t(1), std::uint32_t(2), static_cast<unsigned char>(1),
                static_cast<unsigned char>(1));
            a.encodeValuesOfObjCTypes("iffffff", std::int32_t(0), 2.0f, 3.0f, 14.0f, 15.0f, 12.0f, 12.0f);
        }
        a.encodeValuesOfObjCTypes("*i*@", std::optional<QByteArray>("Old"), std::int32_t(7),
            std::optional<QByteArray>("stale procedure"), ArchiveFixtureWriter::legacyList({}));
        static_cast<ArchiveFixtureWriter&>(a).encodeLegacyColor(1, 0, 0);
    }));
    return w.archiverData();
}

TEST_F(PatternTest, OlderLayoutsRead)
{
    QString error;
    auto v350 = Pattern::readPatternFromData(oldPattern(350, 0), &error);
    ASSERT_TRUE(v350) << error.toStdString();
    EXPECT_EQ(v350->patternName(), QStringLiteral("Old"));
    EXPECT_EQ(v350->tilingType(), 2);
    EXPECT_TRUE(v350->initialized());
    EXPECT_TRUE(v350->cantOverwrite());
    EXPECT_EQ(v350->bbox(), (std::array<float, 4> { 2, 3, 14, 15 }));
    ASSERT_TRUE(v350->color());
    EXPECT_FLOAT_EQ(v350->color()->redComponent(), 1.0f);

    // Version 250: one flag word, laid out from the most significant bit:
    // paint type 1 at bit 31, tiling type 3 at bits 29 and 28, cantOverwrite
    // at bit 26.
    auto v250 = Pattern::readPatternFromData(oldPattern(250, 0x80000000u | 0x30000000u | 0x04000000u));
    ASSERT_TRUE(v250);
    EXPECT_EQ(v250->paintType(), 1);
    EXPECT_EQ(v250->tilingType(), 3);
    EXPECT_FALSE(v250->initialized());
    EXPECT_TRUE(v250->cantOverwrite());
    EXPECT_EQ(v250->patternName(), QStringLiteral("Old"));
}

TEST_F(PatternTest, DamagedArchivesAreRefusedWithAReason)
{
    QString error;
    // No pattern at the root.
    EXPECT_FALSE(Pattern::readPatternFromData(
        Archiver::archivedDataWithRootObject(std::make_shared<StringObject>(QStringLiteral("x"))), &error));
    EXPECT_FALSE(error.isEmpty());
    // A box that is no number.
    ArchiveFixtureWriter w;
    w.encodeObject(ArchiveFixtureWriter::legacyObject({ { "Pattern", 400 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("IICC", std::uint32_t(1), std::uint32_t(1), static_cast<unsigned char>(0),
            static_cast<unsigned char>(0));
        a.encodeValuesOfObjCTypes("iffffff", std::int32_t(0), 0.0f, 0.0f, std::numeric_limits<float>::infinity(),
            8.0f, 8.0f, 8.0f);
    }));
    error.clear();
    EXPECT_FALSE(Pattern::readPatternFromData(w.archiverData(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("box"))) << error.toStdString();
    // Cut short.
    const QByteArray whole = Pattern::dataForPattern(*dots(QStringLiteral("Dots")));
    EXPECT_FALSE(Pattern::readPatternFromData(whole.left(whole.size() / 2)));
    // A file: the reason names it.
    const QString path = own.filePath(QStringLiteral("Broken.pattern"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(whole.left(40));
    file.close();
    error.clear();
    EXPECT_FALSE(Pattern::readPatternFromFile(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Broken.pattern")));
}

TEST_F(PatternTest, HostileNamesNeverLeaveTheirFolder)
{
    struct Case {
        QString name;
        bool fileName;
    };
    const Case cases[] = {
        { QStringLiteral("../x"), false },
        { QStringLiteral("a/b"), false },
        { QStringLiteral(".."), false },
        { QStringLiteral(""), false },
        { QStringLiteral("tab\there"), false },
        { QString(300, QLatin1Char('p')), false },
        { QStringLiteral(") show ("), true },
        { QStringLiteral("fill"), true },
        { QStringLiteral("Grüße"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Pattern::patternNameProblem(c.name).isEmpty(), c.fileName);
        auto p = dots(c.name);
        QString error;
        EXPECT_EQ(Pattern::addPattern(p, &error), c.fileName);
        EXPECT_EQ(Pattern::patternExists(c.name), c.fileName);
        if (!c.fileName) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(Pattern::pathForPattern(*p).isEmpty());
        } else {
            const QString path = Pattern::pathForPattern(*p);
            EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(Pattern::getPatternDir()).absolutePath());
            EXPECT_TRUE(QFileInfo::exists(path));
        }
    }
    // Patterns named after operators, or with brackets, draw on the server.
    auto page = std::make_shared<GraphicViewKestrin>();
    page->initWithFrame(Rect(0, 0, 48, 24));
    page->glist() = { filled(QStringLiteral("fill"), Rect(0, 0, 24, 24)),
        filled(QStringLiteral(") show ("), Rect(24, 0, 24, 24)) };
    const QImage image = page->renderPageArea(Rect(0, 0, 48, 24), false);
    ASSERT_FALSE(image.isNull());
    // Each tile's dot is black in the middle of its tile (page y up).
    EXPECT_LT(qGray(image.pixel(6, 24 - 6)), 64);
    EXPECT_LT(qGray(image.pixel(30, 24 - 6)), 64);
    EXPECT_GT(qGray(image.pixel(11, 24 - 11)), 192);
}

TEST_F(PatternTest, TheLibraryLoadsEachNameFromTheFirstFolderInOrderOfEntry)
{
    // The user's folder and the application's folder both hold "Shared".
    auto mine = dots(QStringLiteral("Shared"));
    mine->setXStep(20);
    QString error;
    ASSERT_TRUE(Pattern::writePatternToOwnFile(*mine, &error)) << error.toStdString();
    ASSERT_TRUE(Pattern::writePatternToFile(*dots(QStringLiteral("Shared")), own.filePath(QStringLiteral("Shared.pattern"))));
    ASSERT_TRUE(Pattern::writePatternToFile(*dots(QStringLiteral("OwnOnly")), own.filePath(QStringLiteral("OwnOnly.pattern"))));
    QFile junk(own.filePath(QStringLiteral("junk.pattern")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no archive");
    junk.close();
    Pattern::resetTable();
    LogCapture log;
    Pattern::initializeHash();
    ASSERT_EQ(Pattern::patternCount(), 2);
    auto shared = Pattern::patternForName(QStringLiteral("Shared"));
    EXPECT_EQ(shared->whereStored(), Pattern::UserFolder);
    EXPECT_FLOAT_EQ(shared->xStep(), 20.0f);
    EXPECT_EQ(Pattern::patternForName(QStringLiteral("OwnOnly"))->whereStored(), Pattern::OwnFolder);
    // The table keeps the order the patterns entered.
    EXPECT_EQ(Pattern::patterns()[0]->patternName(), QStringLiteral("Shared"));
    EXPECT_TRUE(logged(log, "junk.pattern"));
    EXPECT_FALSE(Pattern::patternExists(QString()));
}

TEST_F(PatternTest, AddingATakenNameChangesNothingAndTheDefaultPatternStays)
{
    ASSERT_TRUE(Pattern::addPattern(dots(QStringLiteral("Default_Pattern"))));
    auto other = dots(QStringLiteral("Default_Pattern"), 24);
    EXPECT_FALSE(Pattern::addPattern(other));
    EXPECT_NE(Pattern::patternForName(QStringLiteral("Default_Pattern")), other);
}

TEST_F(PatternTest, CheckPatternTakesTheLibrarysPatternAndEntersUnknownOnes)
{
    auto known = dots(QStringLiteral("Known"));
    ASSERT_TRUE(Pattern::addPattern(known));
    auto dropped = dots(QStringLiteral("Known"));
    EXPECT_EQ(Pattern::checkPattern(dropped), known);
    // A foreign pattern nobody has enters the library.
    auto foreign = dots(QStringLiteral("Foreign"));
    EXPECT_EQ(Pattern::checkPattern(foreign), foreign);
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Foreign")));
    EXPECT_TRUE(QFileInfo::exists(Pattern::pathForPattern(*foreign)));
}

TEST_F(PatternTest, APasteboardCarriesThePatternArchive)
{
    auto pasteboard = Pasteboard::pasteboardWithUniqueName();
    ASSERT_TRUE(Pattern::writePatternToPasteboard(*dots(QStringLiteral("Dragged")), *pasteboard));
    auto back = Pattern::readPatternFromPasteboard(*pasteboard);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->patternName(), QStringLiteral("Dragged"));
}

TEST_F(PatternTest, PatternsInTilesAreDefinedFirstAndCyclesDrawNoPattern)
{
    auto inner = dots(QStringLiteral("Inner"));
    ASSERT_TRUE(Pattern::addPattern(inner));
    auto outer = std::make_shared<Pattern>(QStringLiteral("Outer"), std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24,
        GraphicList { filled(QStringLiteral("Inner"), Rect(0, 0, 24, 24)) });
    ASSERT_TRUE(Pattern::addPattern(outer));
    outer->createProcedure();

    PSTextContext print;
    {
        PSContextScope scope(print);
        ASSERT_TRUE(outer->set());
        ASSERT_TRUE(outer->set());
    }
    const QByteArray text = print.text();
    // Each defined once, the inner one first; the outer tile names the inner
    // pattern but does not define it.
    EXPECT_EQ(occurrences(text, "makepattern /Inner exch def"), 1);
    EXPECT_EQ(occurrences(text, "makepattern /Outer exch def"), 1);
    EXPECT_LT(text.indexOf("/Inner exch def"), text.indexOf("/Outer exch def"));
    EXPECT_TRUE(outer->paintProc()->contains("/Inner get matrix makepattern setpattern"));
    EXPECT_FALSE(outer->paintProc()->contains("/Inner exch def"));

    // A tile that uses its own pattern, and two that use each other.
    LogCapture log;
    auto self = std::make_shared<Pattern>(QStringLiteral("Self"), std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24,
        GraphicList {});
    ASSERT_TRUE(Pattern::addPattern(self));
    self->setGraphicsList({ filled(QStringLiteral("Self"), Rect(0, 0, 24, 24)) });
    self->createProcedure();
    EXPECT_FALSE(self->paintProc()->contains("/Self get"));
    EXPECT_TRUE(logged(log, "Self"));

    auto a = std::make_shared<Pattern>(QStringLiteral("A"), std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24, GraphicList {});
    auto b = std::make_shared<Pattern>(QStringLiteral("B"), std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24, GraphicList {});
    ASSERT_TRUE(Pattern::addPattern(a));
    ASSERT_TRUE(Pattern::addPattern(b));
    a->setGraphicsList({ filled(QStringLiteral("B"), Rect(0, 0, 24, 24)) });
    b->setGraphicsList({ filled(QStringLiteral("A"), Rect(0, 0, 24, 24)) });
    a->createProcedure();
    b->createProcedure();
    // Both draw on the server; the page does not fail.
    auto page = std::make_shared<GraphicViewKestrin>();
    page->initWithFrame(Rect(0, 0, 48, 24));
    page->glist() = { filled(QStringLiteral("A"), Rect(0, 0, 24, 24)), filled(QStringLiteral("Self"), Rect(24, 0, 24, 24)) };
    EXPECT_FALSE(page->renderPageArea(Rect(0, 0, 48, 24), false).isNull());
}

TEST_F(PatternTest, ServersGetEachDefinitionOnceAndAChangedOneAgain)
{
    auto p = dots(QStringLiteral("Once"));
    ASSERT_TRUE(Pattern::addPattern(p));
    auto page = std::make_shared<GraphicViewKestrin>();
    page->initWithFrame(Rect(0, 0, 48, 48));
    page->glist() = { filled(QStringLiteral("Once"), Rect(0, 0, 24, 24)), filled(QStringLiteral("Once"), Rect(24, 24, 24, 24)) };
    page->renderPageArea(Rect(0, 0, 48, 48), false);
    const std::uint64_t generation = screen_prologue::generation();
    const quint64 built = Pattern::proceduresBuilt();
    EXPECT_EQ(occurrences(screen_prologue::text(), "/Once exch def"), 1);
    page->renderPageArea(Rect(0, 0, 48, 48), false);
    EXPECT_EQ(screen_prologue::generation(), generation);
    EXPECT_EQ(Pattern::proceduresBuilt(), built);
    // A changed tile is defined anew, in place of the old definition.
    p->setXStep(24);
    p->createProcedure();
    const QImage image = page->renderPageArea(Rect(0, 0, 48, 48), false);
    EXPECT_GT(screen_prologue::generation(), generation);
    EXPECT_EQ(occurrences(screen_prologue::text(), "/Once exch def"), 1);
    EXPECT_EQ(occurrences(screen_prologue::text(), "/XStep 24.000000"), 1);
    // The second dot of the first tile is gone: the step is 24 now.
    EXPECT_GT(qGray(image.pixel(18, 48 - 6)), 192);
    EXPECT_LT(qGray(image.pixel(6, 48 - 6)), 64);
}

// The palette's swatches are rendered side by side on a few sheets and cut
// apart: each must be the swatch its pattern makes alone, wherever it lies
// on its sheet (the tiles differ, so a swatch cut from the wrong place
// shows), a tile using another pattern included, and a tile using itself
// without spoiling the sheet.
TEST_F(PatternTest, SwatchesMadeTogetherEqualEachMadeAlone)
{
    std::vector<std::shared_ptr<Pattern>> patterns;
    for (int i = 0; i < 21; ++i) {
        auto dot = made<MRectangle>(Rect(float(i % 7) * 2, float(i / 7) * 4, 3, 5));
        dot->changeUseFill(true);
        dot->changeFillStartColor(Color::calibratedWhite(float(i % 3) / 4));
        dot->changeFillEndColor(Color::calibratedWhite(float(i % 3) / 4));
        patterns.push_back(std::make_shared<Pattern>(QStringLiteral("Swatch_%1").arg(i),
            std::array<float, 4> { 0, 0, 16, 14 }, 1, 16, 14, GraphicList { dot }));
        ASSERT_TRUE(Pattern::addPattern(patterns.back()));
    }
    auto outer = std::make_shared<Pattern>(QStringLiteral("Outer"), std::array<float, 4> { 0, 0, 10, 10 }, 1, 20, 20,
        GraphicList { filled(QStringLiteral("Swatch_4"), Rect(0, 0, 10, 10)) });
    ASSERT_TRUE(Pattern::addPattern(outer));
    patterns.insert(patterns.begin() + 5, outer);
    auto self = std::make_shared<Pattern>(QStringLiteral("Self"), std::array<float, 4> { 0, 0, 24, 24 }, 1, 24, 24,
        GraphicList {});
    ASSERT_TRUE(Pattern::addPattern(self));
    self->setGraphicsList({ filled(QStringLiteral("Self"), Rect(0, 0, 24, 24)) });
    self->createProcedure();
    patterns.insert(patterns.begin() + 9, self);

    const long long jobsBefore = ownPicturesRendered();
    Pattern::makeImages(patterns);
    const long long jobs = ownPicturesRendered() - jobsBefore;
    EXPECT_GE(jobs, 1);
    EXPECT_LE(jobs, 2) << "sheets of 16 swatches or more";
    int alone = 0;
    for (const std::shared_ptr<Pattern>& pattern : patterns) {
        SCOPED_TRACE(pattern->patternName().toStdString());
        const QImage together = pattern->image();
        ASSERT_EQ(together.size(), QSize(28, 28));
        // A copy of the tile using itself would use the table's pattern,
        // not itself: no swatch to compare with.
        if (pattern == self)
            continue;
        // Alone: a fresh copy under the same name, one job of its own.
        const std::shared_ptr<Pattern> copy = pattern->deepCopy();
        EXPECT_EQ(together, copy->image().convertToFormat(together.format()));
        ++alone;
    }
    // The patterns drawn on their swatches; the tile using itself draws its
    // square without the pattern (in its colour).
    const auto darkest = [](const QImage& image) {
        int least = 255;
        for (int y = 2; y < 26; ++y)
            for (int x = 2; x < 26; ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    EXPECT_LT(darkest(patterns[0]->image()), 64);
    EXPECT_LT(darkest(outer->image()), 64);
    EXPECT_LT(darkest(self->image()), 128);
    // Made once: asking again renders nothing.
    Pattern::makeImages(patterns);
    EXPECT_EQ(ownPicturesRendered(), jobsBefore + jobs + alone);
}

TEST_F(PatternTest, PrintAndEPSDefineThePatternOnceAndMatchTheScreen)
{
    ASSERT_TRUE(Pattern::addPattern(dots(QStringLiteral("Print"))));
    auto page = std::make_shared<GraphicViewKestrin>();
    page->initWithFrame(Rect(0, 0, 48, 48));
    page->glist() = { filled(QStringLiteral("Print"), Rect(0, 0, 24, 24)), filled(QStringLiteral("Print"), Rect(24, 24, 24, 24)) };
    const QByteArray eps = page->dataWithEPSInsideRect(Rect(0, 0, 48, 48));
    EXPECT_EQ(occurrences(eps, "/Print exch def"), 1);
    EXPECT_LT(eps.indexOf("/Print exch def"), eps.indexOf("%%EndProlog"));
    const QImage printed = renderPostScript(eps, 48, 48);
    ASSERT_FALSE(printed.isNull());
    GraphicView::setAntialias(false);
    const QImage screen = page->renderPageArea(Rect(0, 0, 48, 48), false).convertToFormat(QImage::Format_Grayscale8);
    GraphicView::setAntialias(true);
    ASSERT_EQ(screen.size(), printed.size());
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            differing += std::abs(qGray(screen.pixel(x, y)) - qGray(printed.pixel(x, y))) > 8;
    EXPECT_LE(differing, 8);
}

} // namespace
} // namespace moldra::test
