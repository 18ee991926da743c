// The pattern palette as a user reaches it: "Patterns..." in the Tools menu
// shows the library (the application's own "Default_Pattern", made by the
// build) as swatches in the order the patterns entered, and a pattern file
// opened enters the library through it; a damaged one is refused with a
// message naming the file.
#include "product/app_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "inspectors/pattern_palette.h"

#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class PatternPaletteTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        // The library afresh from its folders: the user's (empty) and the
        // application's own, beside the program.
        Pattern::resetTable();
        Pattern::initializeHash();
    }
    void TearDown() override
    {
        Pattern::resetTable();
        if (PatternPalette* palette = PatternPalette::existing())
            palette->resizeMatrix();
        AppTyphraTest::TearDown();
    }

    void choosePatterns()
    {
        Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
        ASSERT_TRUE(tools);
        tools->update();
        MenuItem* item = tools->itemWithTitle(QStringLiteral("Patterns..."));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        tools->actionForItem(item)->trigger();
        QApplication::processEvents();
    }

    // The names the swatches show, in order, empty swatches left out.
    static QStringList swatchNames(PatternPalette& palette)
    {
        QStringList names;
        DragMatrix* matrix = palette.matrix();
        for (int row = 0; row < matrix->numberOfRows(); ++row)
            for (int column = 0; column < matrix->numberOfColumns(); ++column)
                if (const ButtonCell* cell = matrix->cellAtRowColumn(row, column))
                    if (auto pattern = palette.patternOfCell(*cell))
                        names << pattern->patternName();
        return names;
    }

    static std::shared_ptr<Pattern> stripes(const QString& name)
    {
        auto bar = std::make_shared<MRectangle>();
        bar->init();
        bar->setDrawRect(Rect(0, 0, 4, 12));
        bar->setBounds(Rect(0, 0, 4, 12));
        bar->getReadyToDisplay();
        bar->deselect();
        return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 8, 12 }, 1, 8, 12, GraphicList { bar });
    }
};

TEST_F(PatternPaletteTest, PatternsShowsTheLibraryAndAnOpenedPatternFileJoinsIt)
{
    ASSERT_TRUE(Pattern::patternExists(Pattern::kDefaultPatternName)) << "the build makes Default_Pattern";
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette);
    palette->resizeMatrix();
    ASSERT_TRUE(palette->window());
    EXPECT_TRUE(palette->window()->isVisible());
    EXPECT_EQ(palette->window()->title(), QStringLiteral("Patterns"));
    EXPECT_EQ(swatchNames(*palette), QStringList { Pattern::kDefaultPatternName });
    const ButtonCell* first = palette->matrix()->cellAtRowColumn(0, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->image().isNull());

    // A pattern file opened: into the library, the palette and the user's
    // folder, after the patterns already there.
    const QString file = path(QStringLiteral("Stripes.pattern"));
    ASSERT_TRUE(Pattern::writePatternToFile(*stripes(QStringLiteral("Stripes")), file));
    EXPECT_EQ(typhra->documentFromFile(file).get(), palette);
    EXPECT_EQ(swatchNames(*palette), (QStringList { Pattern::kDefaultPatternName, QStringLiteral("Stripes") }));
    auto added = Pattern::patternForName(QStringLiteral("Stripes"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->whereStored(), Pattern::UserFolder);
    EXPECT_TRUE(QFileInfo::exists(QDir(Pattern::getPatternDir()).filePath(QStringLiteral("Stripes.pattern"))));

    // A damaged one: a message naming the file, nothing added.
    const QString damaged = path(QStringLiteral("Broken.pattern"));
    QFile made(damaged);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("data");
    made.close();
    answerAlert("AlertDefaultButton");
    EXPECT_EQ(typhra->documentFromFile(damaged), nullptr);
    EXPECT_EQ(alertTitle, QStringLiteral("Load Pattern"));
    EXPECT_TRUE(alertMessage.contains(damaged)) << alertMessage.toStdString();
    EXPECT_EQ(Pattern::patternCount(), 2);
    EXPECT_TRUE(openDocuments().empty());
}

} // namespace
} // namespace moldra::test
