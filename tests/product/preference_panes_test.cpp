// The product's preference controls with real events: the Preferences...
// command opens the panel; every control of the product shows its default
// and writes its change; changes reach their readers where these exist;
// every setting of every page survives a restart.
#include "framework/defaults_helpers.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/rectangle.h"
#include "inspectors/line_width_view.h"
#include "product/app_fixture.h"
#include "product/defaults_mx.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "platform/slider.h"
#include "platform/text_field.h"
#include "platform/user_defaults.h"
#include "support/color_pick.h"
#include "support/preferences_driver.h"
#include "support/typing.h"
#include "../platform/modal_driver.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace moldra {
namespace {

using test::click;
using test::stored;

// Fixture for the preference tests: the application comes from AppTyphraTest, and the page,
// control and panel helpers from PreferencesDriver. The tests act on real widgets and then compare
// the control, the stored value and, where there is one, the code that reads the setting.
class PreferencePanesTest : public test::AppTyphraTest, public test::PreferencesDriver {
protected:
    void SetUp() override
    {
        // The base sets up first, because the next line already reads typhra.
        AppTyphraTest::SetUp();
        defaults = typhra->defaults();
        // The tests look up controls that belong to DefaultsMX. A failure here is fatal in SetUp,
        // so Google Test skips the test body and goes on to TearDown.
        ASSERT_TRUE(std::dynamic_pointer_cast<DefaultsMX>(defaults));
    }
    void TearDown() override
    {
        // The fixture gives up its own reference before the base takes the application down.
        defaults.reset();
        // Knob width and handle colour are static in Graphic and outlive a test, so both are put
        // back here. EverySettingSurvivesARestart, for one, types a knob size of 7.00 and picks a
        // handle colour.
        Graphic::setKnobWidth(5);
        Graphic::setHandleColor(Color::blue());
        AppTyphraTest::TearDown();
    }
    // The program starting again on the same settings: a new store on the
    // same file, the tables registered again, a new defaults object.
    void restart()
    {
        // Both references to the old defaults object, the fixture's and the application's, are
        // dropped before the reset, so neither keeps it in use while the new one is made.
        defaults.reset();
        typhra->setDefaults(nullptr);
        DefaultsKN::resetForTests();
        UserDefaults::useStorageFile(temp.filePath(QStringLiteral("defaults.ini")));
        DefaultsMX::registerDefaults();
        typhra->setDefaults(DefaultsMX::sharedInstance());
        // Fetched again because the tests reach the preference panel through this member. Controls
        // found before a restart belong to the old panel, so callers open the panel and look them
        // up anew.
        defaults = typhra->defaults();
    }
    // Clicks the cell of the first row that carries the tag, at its centre. Cells are found by tag
    // because tags need not follow the columns: compMatrix uses 5, 6 and 32773. A missing tag is a
    // non-fatal failure, and the test carries on without a click.
    void clickCell(Matrix* matrix, int tag)
    {
        for (int column = 0; column < matrix->numberOfColumns(); ++column)
            if (matrix->cellAtRowColumn(0, column)->tag() == tag) {
                QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, column).center());
                return;
            }
        ADD_FAILURE() << "no cell tagged " << tag;
    }
    // Chooses the folder in the running open panel by typing its path.
    static void chooseFolder(const QString& folder)
    {
        // Must be called before the click that opens the panel, since that click does not return
        // until the panel is closed. The folder is captured by value because the handler runs
        // after this function has returned.
        test::whenModal([folder](QWidget* modal) {
            for (QLineEdit* name : modal->findChildren<QLineEdit*>())
                if (name->isVisible()) {
                    // Keys are typed into whatever the field holds, so text already there would
                    // end up in the path.
                    name->clear();
                    QTest::keyClicks(name, folder);
                    QTest::keyClick(name, Qt::Key_Return);
                    return;
                }
            // Without a field to type into, the panel is still rejected; otherwise it would stay
            // open and the click that started it would not return.
            ADD_FAILURE() << "no name field";
            static_cast<QDialog*>(modal)->reject();
        });
    }
};

TEST_F(PreferencePanesTest, ThePreferencesCommandOpensThePanel)
{
    Menu* info = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Info")));
    ASSERT_TRUE(info);
    MenuItem* item = info->itemWithTitle(QStringLiteral("Preferences..."));
    ASSERT_TRUE(item);
    info->update();
    EXPECT_TRUE(item->isEnabled());
    // The command is run through its menu item, so the item's wiring to the panel is tested as
    // well as the panel itself.
    EXPECT_TRUE(info->performActionForItemAtIndex(info->indexOfItem(item)));

    // Fatal on null, because the lines below dereference the panel.
    ASSERT_NE(defaults->preferencePanel(), nullptr);
    EXPECT_TRUE(defaults->preferencePanel()->isVisible());
    EXPECT_EQ(defaults->preferencePanel()->frameAutosaveName(), QStringLiteral("DefaultsMX"));
    // The launch page holds the framework's controls and the product's.
    EXPECT_EQ(shownPage(), 0);
    EXPECT_NE(control<Button>("colorPanelSwitch"), nullptr);
    EXPECT_NE(control<Button>("layerSwitch"), nullptr);
}

// Reads the registered value of each key first, expects the switch to agree with it, and after one
// click expects the opposite in the store. The table therefore needs no default values and keeps
// working when a default changes.
TEST_F(PreferencePanesTest, EachSwitchShowsItsDefaultAndWritesItsChange)
{
    struct Row {
        int page;
        const char* outlet;
        const char* key;
    };
    const Row rows[] = {
        { 0, "layerSwitch", "LoadLayersPanelOnLaunch" },
        { 1, "embedMoldraInEPSSwitch", "EmbedMoldraObjectsInEPS" },
        { 3, "blobSwitch", "BrushIsBlobby" },
        { 3, "cycleSwitch", "BrushCycles" },
        { 3, "goingUpSwitch", "BrushStartsSmall" },
        { 4, "printZoomedSwitch", "PrintVisibleWhenZoomed" },
        { 7, "tiffHasAlphaSwitch", "TIFFHasAlpha" },
        { 7, "exportAllRepsSwitch", "TIFFExportAllReps" },
    };
    openPanel();
    for (const Row& row : rows) {
        showPage(row.page);
        auto* button = control<Button>(row.outlet);
        const bool registered = KNGetDefaultBoolValue(QString::fromLatin1(row.key));
        EXPECT_EQ(button->state() != 0, registered) << row.outlet;
        click(button);
        EXPECT_EQ(stored(row.key), QVariant(!registered)) << row.outlet;
    }
    // Read where the program reads it today.
    EXPECT_EQ(typhra->wantsAlpha(), false);
}

// This setting is stored as 0.0 or 1.0 and not as a boolean, yet is read back as one. The test
// goes round once: on by default, clicked to 0.0, restarted and found off, clicked to 1.0,
// restarted and found on.
TEST_F(PreferencePanesTest, TheGridSwitchStoredAsANumberReadsBackAsItsStateAfterARestart)
{
    openPanel();
    showPage(3);
    auto* grid = control<Button>("gridInPSSwitch");
    EXPECT_EQ(grid->state(), 1);
    click(grid);
    EXPECT_EQ(stored("GridShownInUserPS"), QVariant(0.0));
    // Checks the boolean reading in the running program; the same check after restart() covers the
    // value as it comes back from the file.
    EXPECT_FALSE(KNGetDefaultBoolValue(QStringLiteral("GridShownInUserPS")));

    restart();
    EXPECT_FALSE(KNGetDefaultBoolValue(QStringLiteral("GridShownInUserPS")));
    openPanel();
    showPage(3);
    // Looked up again, because the earlier pointer belongs to the panel from before the restart.
    grid = control<Button>("gridInPSSwitch");
    EXPECT_EQ(grid->state(), 0);
    // Back on: written as 1.0, and read as on by the next start.
    click(grid);
    EXPECT_EQ(stored("GridShownInUserPS"), QVariant(1.0));

    restart();
    EXPECT_TRUE(KNGetDefaultBoolValue(QStringLiteral("GridShownInUserPS")));
    openPanel();
    showPage(3);
    EXPECT_EQ(control<Button>("gridInPSSwitch")->state(), 1);
}

TEST_F(PreferencePanesTest, TheFloatSwitchFloatsEveryOpenPanelButTheMenusAtOnce)
{
    // A second panel besides the preference panel, so the test can tell a switch that reaches
    // other panels from one that changes just its own.
    Panel other(Rect(40, 40, 200, 100), TitledWindowMask);
    openPanel();
    auto* floating = control<Button>("floatPanelsSwitch");
    // "DontFloatPanels" is registered YES: the switch is off.
    EXPECT_EQ(floating->state(), 0);
    EXPECT_FALSE(defaults->preferencePanel()->isFloatingPanel());

    click(floating);
    // The key is the negative of the switch: turning floating on stores false, turning it off
    // stores true.
    EXPECT_EQ(stored("DontFloatPanels"), QVariant(false));
    EXPECT_TRUE(other.isFloatingPanel());
    EXPECT_TRUE(defaults->preferencePanel()->isFloatingPanel());
    // The cast has to succeed for the check below to mean anything: the menu's window is a Panel
    // too, and is left out on purpose.
    auto* menuWindow = dynamic_cast<Panel*>(typhra->mainMenuWindow());
    ASSERT_TRUE(menuWindow);
    EXPECT_FALSE(menuWindow->isFloatingPanel());

    click(floating);
    EXPECT_EQ(stored("DontFloatPanels"), QVariant(true));
    EXPECT_FALSE(other.isFloatingPanel());
    EXPECT_FALSE(defaults->preferencePanel()->isFloatingPanel());
}

TEST_F(PreferencePanesTest, UnitsAndCachingReachTheOpenDocuments)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    auto box = std::make_shared<Group>();
    // The list bounds enclose both members: the rectangles span 10 to 30 and 30 to 50 in each
    // direction, which gives 40 by 40 from (10, 10).
    box->initListBounds({ rectangle(Rect(10, 10, 20, 20)), rectangle(Rect(30, 30, 20, 20)) }, Rect(10, 10, 40, 40));
    document->currentPage()->insertGraphic(box);
    // Makes sure the group can be cached to begin with, so that the later false can be put down to
    // the switch.
    ASSERT_TRUE(box->isCacheable());
    openPanel();
    showPage(1);
    // An index the framework would take as is reaches the documents too.
    test::choosePopUpItem(control<PopUpButton>("metricPopUp"), 2);
    EXPECT_EQ(stored("RulerUnits"), QVariant(2));
    EXPECT_EQ(document->currentPage()->units(), 2);

    showPage(2);
    click(control<Button>("dontUseCacheSwitch"));
    EXPECT_EQ(stored("Dont_Cache_Graphics"), QVariant(true));
    // The group was made before the switch was clicked, so the setting has to act on existing
    // graphics and not just on new ones.
    EXPECT_FALSE(box->isCacheable());
    click(control<Button>("dontUseCacheSwitch"));
    EXPECT_TRUE(box->isCacheable());
}

// In these matrices tag 1 stands for true and tag 0 for false. Both cells are clicked, the other
// one first: with a registered true, tag 0 must store false and then tag 1 must store true again.
TEST_F(PreferencePanesTest, ChoicesOfTwoAreWrittenAsBooleans)
{
    struct Row {
        int page;
        const char* outlet;
        const char* key;
    };
    const Row rows[] = {
        { 4, "gifJpegMatrix", "useGifs" },
        { 4, "compactHTMLMatrix", "HTMLCompactOutput" },
        { 5, "cacheLinksMatrix", "CopyLinkLocally" },
    };
    openPanel();
    for (const Row& row : rows) {
        showPage(row.page);
        auto* matrix = control<Matrix>(row.outlet);
        const bool registered = KNGetDefaultBoolValue(QString::fromLatin1(row.key));
        EXPECT_EQ(matrix->selectedTag(), registered ? 1 : 0) << row.outlet;
        clickCell(matrix, registered ? 0 : 1);
        EXPECT_EQ(stored(row.key), QVariant(!registered)) << row.outlet;
        clickCell(matrix, registered ? 1 : 0);
        EXPECT_EQ(stored(row.key), QVariant(registered)) << row.outlet;
    }
}

TEST_F(PreferencePanesTest, TheFineSlidersShowTheirDefaultsAndWriteWhatIsTyped)
{
    struct Row {
        int page;
        const char* field;
        const char* shown;
        const char* typed;
        const char* key;
        // Held as a QVariant because the rows differ in type: gamma and brush delta are written as
        // reals, the quality as a whole number. A gamma typed as 150 is stored as 1.5, while a
        // quality of 90 stays 90.
        QVariant written;
    };
    const Row rows[] = {
        // The gamma shows as a percentage.
        { 4, "jpegGammaSliderField", "100", "150", "JpegGamma", 1.5 },
        { 4, "jpegQualitySliderField", "75", "90", "JPEG_Compression", 90 },
        { 3, "deltaSliderField", "1.000", "0.5", "BrushDelta", 0.5 },
    };
    openPanel();
    for (const Row& row : rows) {
        showPage(row.page);
        auto* field = control<NumberField>(row.field);
        EXPECT_EQ(field->text(), QString::fromLatin1(row.shown)) << row.field;
        test::typeAndReturn(field, QString::fromLatin1(row.typed));
        EXPECT_EQ(stored(row.key), row.written) << row.field;
    }

    // The quality takes nothing below 20 or above 100.
    showPage(4);
    // The loop above left the quality at 90, so a refused entry shows as that 90 staying in the
    // store.
    auto* quality = control<NumberField>("jpegQualitySliderField");
    for (const char* refused : { "10", "120" }) {
        test::typeAndReturn(quality, QString::fromLatin1(refused));
        EXPECT_EQ(stored("JPEG_Compression"), QVariant(90)) << refused;
    }
    // A step of the width step slider is a tenth.
    showPage(3);
    Matrix* steps = control<Matrix>("deltaSliderSteps");
    // Column 1 is the step up. The loop left the delta at 0.5, so one tenth more gives 0.6,
    // compared with a tolerance because tenths are not exact in binary.
    QTest::mouseClick(steps, Qt::LeftButton, {}, steps->cellFrameAtRowColumn(0, 1).center());
    EXPECT_NEAR(KNGetDefaultFloatValue(QStringLiteral("BrushDelta")), 0.6f, 1e-6f);
}

TEST_F(PreferencePanesTest, TheBrushWidthsArePicked)
{
    openPanel();
    showPage(3);
    auto* smallest = control<LineWidthView>("minLineView");
    auto* largest = control<LineWidthView>("maxLineView");
    EXPECT_EQ(smallest->floatValue(), 1.0f);
    EXPECT_EQ(largest->floatValue(), 50.0f);
    // The click falls half a step past the third step, so the position divided by the step is
    // about 3.5 and the width picked is 3. Aiming at the middle keeps the rounding to whole pixels
    // from reaching a neighbouring width; 20.5 gives 20 in the same way.
    QTest::mouseClick(smallest, Qt::LeftButton, {}, QPoint(int(smallest->step() * 3.5), 10));
    EXPECT_EQ(KNGetDefaultFloatValue(QStringLiteral("BrushMinWidth")), smallest->floatValue());
    EXPECT_EQ(smallest->floatValue(), 3.0f);
    QTest::mouseClick(largest, Qt::LeftButton, {}, QPoint(int(largest->step() * 20.5), 10));
    EXPECT_EQ(KNGetDefaultFloatValue(QStringLiteral("BrushMaxWidth")), 20.0f);
}

// Tag 6 is the JPEG choice, and the factor field follows it: disabled at the default tag 5,
// enabled at 6, disabled again at 32773.
TEST_F(PreferencePanesTest, TheTiffPageEnablesTheFactorForJpegOnly)
{
    openPanel();
    showPage(7);
    auto* compression = control<Matrix>("compMatrix");
    auto* factor = control<NumberField>("factorField");
    EXPECT_EQ(compression->selectedTag(), 5);
    EXPECT_FALSE(factor->isEnabled());
    EXPECT_EQ(factor->text(), QStringLiteral("10"));

    clickCell(compression, 6);
    EXPECT_EQ(stored("TIFFCompressionMethod"), QVariant(6));
    EXPECT_TRUE(factor->isEnabled());
    test::typeAndReturn(factor, QStringLiteral("15"));
    // The factor is stored as a real number although a whole one was typed.
    EXPECT_EQ(stored("TIFFCompressionFactor"), QVariant(15.0));
    clickCell(compression, 32773);
    EXPECT_EQ(stored("TIFFCompressionMethod"), QVariant(32773));
    EXPECT_FALSE(factor->isEnabled());

    // Loaded with JPEG stored, the factor is enabled.
    KNWriteDefaultIntValue(QStringLiteral("TIFFCompressionMethod"), 6);
    // The method was just written straight to the store, past the panel. Going to another page and
    // back makes page 7 load its controls from the store again.
    showPage(6);
    showPage(7);
    EXPECT_TRUE(factor->isEnabled());

    auto* depth = control<Matrix>("bitDepthMatrix");
    EXPECT_EQ(depth->selectedTag(), 520);
    clickCell(depth, 0);
    EXPECT_EQ(stored("TIFFBitDepth"), QVariant(0));
    // The application's own reading has to follow the store without a restart.
    EXPECT_EQ(typhra->bitDepth(), 0);

    auto* dissolve = control<Slider>("bgTiffTransSlider");
    EXPECT_EQ(dissolve->doubleValue(), 1.0);
    QTest::mouseClick(dissolve, Qt::LeftButton, {}, dissolve->trackRect().center());
    // A click on the middle of the track may land a pixel off the exact half, hence the wide
    // tolerance. The next line then compares the stored value with the slider's own exactly.
    EXPECT_NEAR(KNGetDefaultFloatValue(QStringLiteral("TIFFLockedPercent")), 0.5f, 0.05f);
    EXPECT_EQ(KNGetDefaultFloatValue(QStringLiteral("TIFFLockedPercent")), dissolve->floatValue());
}

TEST_F(PreferencePanesTest, TheInitialColoursAreShownAndNewGraphicsTakeThem)
{
    const std::pair<const char*, Color> wells[] = {
        { "outlineWell", Color::black() },
        { "fillWell", Color::black() },
        { "neonWell", Color::orange() },
        { "shadowWell", Color::lightGray() },
        { "multipleStartWell", Color::magenta() },
        { "multipleEndWell", Color::cyan() },
        { "fillStartWell", Color::magenta() },
        { "fillEndWell", Color::yellow() },
    };
    openPanel();
    showPage(6);
    // Each well gets its own green, from 0x10 to 0x80 in steps of 0x10, so a well that wrote to
    // another well's key would show up in the comparison after the loop.
    int shade = 0x10;
    for (const auto& [outlet, registered] : wells) {
        auto* well = control<ColorWell>(outlet);
        EXPECT_EQ(well->color(), registered) << outlet;
        click(well);
        // The colour is put together from three pieces because a literal with 40 straight after %1
        // would be read by QString::arg as place marker %14. The first well gets #201040.
        test::pickInPanel(QStringLiteral("#20") + QStringLiteral("%1").arg(shade, 2, 16, QLatin1Char('0'))
            + QStringLiteral("40"));
        EXPECT_EQ(well->color().toQColor().green(), shade) << outlet;
        shade += 0x10;
    }
    // In the same order as wells, since the loop below pairs keys[i] with wells[i]. A new entry
    // has to go in the same place in both.
    const char* keys[] = { "InitialOutlineColor", "InitialFillColor", "InitialNeonColor", "InitialShadowColor",
        "InitialMultipleStartColor", "InitialMultipleEndColor", "InitialFillStartColor", "InitialFillEndColor" };
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(KNGetDefaultColorValue(QString::fromLatin1(keys[i])), control<ColorWell>(wells[i].first)->color())
            << keys[i];

    auto graphic = std::make_shared<Rectangle>();
    // Comes after the picks, so the colours it takes must be the newly stored ones and not the
    // registered black.
    graphic->init();
    EXPECT_EQ(graphic->borderColor(), control<ColorWell>("outlineWell")->color());
    EXPECT_EQ(graphic->fillColor(), control<ColorWell>("fillWell")->color());
}

TEST_F(PreferencePanesTest, TheDemoIntervalIgnoresAnEmptyField)
{
    openPanel();
    showPage(5);
    auto* interval = control<NumberField>("demoIntervalField");
    EXPECT_EQ(interval->text(), QStringLiteral("2"));
    test::typeAndReturn(interval, QStringLiteral("5"));
    EXPECT_EQ(stored("DemoTimeInterval"), QVariant(5));
    // An empty entry must leave the 5 in the store and not turn into an interval of 0.
    test::typeAndReturn(interval, QString());
    EXPECT_EQ(stored("DemoTimeInterval"), QVariant(5));
}

TEST_F(PreferencePanesTest, TheArtFolderIsTypedOrChosenAndACancelChangesNothing)
{
    const QString art = temp.filePath(QStringLiteral("Art"));
    ASSERT_TRUE(QDir().mkpath(art));
    openPanel();
    showPage(3);
    auto* field = control<TextField>("groupArtField");
    EXPECT_EQ(field->text(), QStringLiteral("/usr/local/share/Moldra/MoldraImages"));
    test::typeAndReturn(field, temp.path());
    EXPECT_EQ(stored("GroupArtDirectory"), QVariant(temp.path()));

    // Just the name Art is typed and the full path is expected back, which works because the
    // chooser starts in temp.path(), the folder entered in the field above.
    chooseFolder(QStringLiteral("Art"));
    click(control<Button>("groupArtButton"));
    EXPECT_EQ(field->text(), art);
    EXPECT_EQ(stored("GroupArtDirectory"), QVariant(art));

    // Cancels the chooser; the field and the store must both keep the folder chosen before.
    test::whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    click(control<Button>("groupArtButton"));
    EXPECT_EQ(field->text(), art);
    EXPECT_EQ(stored("GroupArtDirectory"), QVariant(art));

    // An empty field: the chooser starts in the group art folder the art
    // menu lists, here the shared library's.
    const QString shared = temp.filePath(QStringLiteral("shared"));
    const QString groupArt = QDir(shared).filePath(QStringLiteral("Kestrin/Moldra/MoldraImages"));
    // The folder has to exist for the chooser to start in it.
    ASSERT_TRUE(QDir().mkpath(groupArt));
    qputenv("MOLDRA_SHARED_LIBRARY", shared.toUtf8());
    test::typeAndReturn(field, QString());
    QString startedIn;
    // Capturing the local by reference works because the click below returns after the handler has
    // run, while startedIn is still in scope.
    test::whenModal([&startedIn](QWidget* modal) {
        startedIn = static_cast<QFileDialog*>(modal)->directory().absolutePath();
        static_cast<QDialog*>(modal)->reject();
    });
    click(control<Button>("groupArtButton"));
    // The variable belongs to the whole process, so it is removed before other tests run.
    qunsetenv("MOLDRA_SHARED_LIBRARY");
    // Compared in canonical form, because the temporary folder may be reached through a symbolic
    // link, and then two different spellings name the same place.
    EXPECT_EQ(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(groupArt).canonicalFilePath());
}

// Changes settings on all the pages, notes what the controls show, restarts on the same file and
// compares control by control. Values are noted from the controls or given in the tables, so most
// defaults need not be known here.
TEST_F(PreferencePanesTest, EverySettingSurvivesARestart)
{
    // Every switch of every page turned the other way (the tools-follow
    // switch writes nothing and is left alone).
    struct Switch {
        int page;
        const char* outlet;
    };
    const Switch switches[] = {
        { 0, "activateOnLaunchSwitch" }, { 0, "newDocSwitch" }, { 0, "inspectorSwitch" }, { 0, "colorPanelSwitch" },
        { 0, "patternSwitch" }, { 0, "layerSwitch" }, { 0, "floatPanelsSwitch" },
        { 1, "startWithRulersSwitch" }, { 1, "showPageBorderSwitch" }, { 1, "backUpSwitch" },
        { 1, "xPlatformSwitch" }, { 1, "embedMoldraInEPSSwitch" },
        { 2, "showCenterMarksSwitch" }, { 2, "lockDrawsMinimumSwitch" }, { 2, "extraPreciseSwitch" },
        { 2, "dontUseCacheSwitch" },
        { 3, "inspectorFollowsSwitch" }, { 3, "gridInPSSwitch" }, { 3, "blobSwitch" }, { 3, "cycleSwitch" },
        { 3, "goingUpSwitch" },
        { 4, "allowAlphaSwitch" }, { 4, "printFileNameSwitch" }, { 4, "printZoomedSwitch" },
        { 7, "tiffHasAlphaSwitch" }, { 7, "exportAllRepsSwitch" },
    };
    // Every field (and the fine sliders' fields) given a new value.
    struct Field {
        int page;
        const char* outlet;
        // Also the text expected after the restart, so it has to be spelled as the field formats
        // it: 7.00 for the knob size, 2.500 for the brush delta, but 2.5 for the line width.
        const char* typed;
    };
    const Field fields[] = {
        { 1, "undoLevelsField", "30" }, { 2, "knobSizeField", "7.00" }, { 2, "lineWidthField", "2.5" },
        { 3, "deltaSliderField", "2.500" }, { 4, "jpegGammaSliderField", "180" },
        { 4, "jpegQualitySliderField", "60" }, { 5, "demoIntervalField", "9" }, { 7, "factorField", "12" },
    };
    // Every choice of several.
    struct Choice {
        int page;
        const char* outlet;
        int tag;
    };
    const Choice choices[] = {
        { 4, "useScreenFontsMatrix", 0 }, { 4, "gifJpegMatrix", 0 }, { 4, "compactHTMLMatrix", 1 },
        { 5, "cacheLinksMatrix", 0 }, { 7, "compMatrix", 6 }, { 7, "bitDepthMatrix", 0 },
    };
    // Every colour well.
    struct Well {
        int page;
        const char* outlet;
    };
    const Well wells[] = {
        { 1, "borderColorWell" }, { 2, "selectionHandleWell" }, { 6, "outlineWell" }, { 6, "fillWell" },
        { 6, "neonWell" }, { 6, "shadowWell" }, { 6, "multipleStartWell" }, { 6, "multipleEndWell" },
        { 6, "fillStartWell" }, { 6, "fillEndWell" },
    };
    const QString documents = temp.filePath(QStringLiteral("Documents"));
    const QString art = temp.filePath(QStringLiteral("Art"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(art));

    openPanel();
    // Holds the state seen after the click, by outlet name. The loop after the restart compares
    // with it, so no switch's default is assumed.
    std::map<std::string, int> switchStates;
    for (const Switch& s : switches) {
        showPage(s.page);
        auto* button = control<Button>(s.outlet);
        click(button);
        switchStates[s.outlet] = button->state();
    }
    for (const Field& f : fields) {
        showPage(f.page);
        // The choices are made after the fields, so at this point compMatrix would still be at its
        // default, with factorField disabled and unable to take the 12.
        if (f.page == 7)
            clickCell(control<Matrix>("compMatrix"), 6); // the factor is typed for JPEG
        test::typeAndReturn(control<NumberField>(f.outlet), QString::fromLatin1(f.typed));
    }
    for (const Choice& c : choices) {
        showPage(c.page);
        clickCell(control<Matrix>(c.outlet), c.tag);
    }
    // Ten wells take the greens 0x10 to 0xa0, so colours restored to the wrong well are noticed.
    // The first is #4010c0; here one literal is enough, as the letter after %1 cannot be taken for
    // part of the marker.
    int shade = 0x10;
    std::map<std::string, Color> colours;
    for (const Well& w : wells) {
        showPage(w.page);
        auto* well = control<ColorWell>(w.outlet);
        click(well);
        test::pickInPanel(QStringLiteral("#40%1c0").arg(shade, 2, 16, QLatin1Char('0')));
        colours[w.outlet] = well->color();
        click(well);
        shade += 0x10;
    }
    showPage(1);
    test::choosePopUpItem(control<PopUpButton>("metricPopUp"), 3);
    test::typeAndReturn(control<TextField>("saveDocsField"), documents);
    showPage(3);
    test::typeAndReturn(control<TextField>("groupArtField"), art);
    // As in TheBrushWidthsArePicked, a click half a step further gives the whole number below: 4
    // here and 30 for the largest width.
    QTest::mouseClick(control<LineWidthView>("minLineView"), Qt::LeftButton, {},
        QPoint(int(control<LineWidthView>("minLineView")->step() * 4.5), 10));
    QTest::mouseClick(control<LineWidthView>("maxLineView"), Qt::LeftButton, {},
        QPoint(int(control<LineWidthView>("maxLineView")->step() * 30.5), 10));
    showPage(7);
    auto* dissolve = control<Slider>("bgTiffTransSlider");
    QTest::mouseClick(dissolve, Qt::LeftButton, {}, dissolve->trackRect().center());
    // Noted from the slider, since the exact value depends on the pixel that was hit.
    const double dissolved = dissolve->doubleValue();
    // Leaves the panel on a page other than 0, the one a first launch shows, so that a remembered
    // page can be told from the default one.
    showPage(2);

    restart();
    openPanel();
    // The panel opens on the page shown last.
    EXPECT_EQ(shownPage(), 2);
    for (const Switch& s : switches) {
        showPage(s.page);
        // Each control is looked up afresh here and in the loops below, because the panel is a new
        // one since the restart.
        EXPECT_EQ(control<Button>(s.outlet)->state(), switchStates[s.outlet]) << s.outlet;
    }
    for (const Field& f : fields) {
        showPage(f.page);
        EXPECT_EQ(control<NumberField>(f.outlet)->text(), QString::fromLatin1(f.typed)) << f.outlet;
    }
    for (const Choice& c : choices) {
        showPage(c.page);
        EXPECT_EQ(control<Matrix>(c.outlet)->selectedTag(), c.tag) << c.outlet;
    }
    for (const Well& w : wells) {
        showPage(w.page);
        EXPECT_EQ(control<ColorWell>(w.outlet)->color(), colours[w.outlet]) << w.outlet;
    }
    showPage(1);
    EXPECT_EQ(control<PopUpButton>("metricPopUp")->indexOfSelectedItem(), 3);
    EXPECT_EQ(control<TextField>("saveDocsField")->text(), documents);
    showPage(3);
    EXPECT_EQ(control<TextField>("groupArtField")->text(), art);
    EXPECT_EQ(control<LineWidthView>("minLineView")->floatValue(), 4.0f);
    EXPECT_EQ(control<LineWidthView>("maxLineView")->floatValue(), 30.0f);
    showPage(7);
    // The setting went through the store as a float, so the noted double is narrowed in the same
    // way first. Compared as it was, a value that a float cannot hold exactly would differ.
    EXPECT_EQ(control<Slider>("bgTiffTransSlider")->doubleValue(), float(dissolved));
    // The stored method is 6, so the factor must be enabled as soon as the page loads, without a
    // click on the matrix.
    EXPECT_TRUE(control<NumberField>("factorField")->isEnabled());
}

} // namespace
} // namespace moldra
