// Effect files: written whole or not at all, read back only when they are
// an archive whose root is an effect graphic (any graphic where the
// graphic itself is wanted); everything else is unreadable, with a reason,
// and never throws. The effect library's list of files and its names.

#include "effects_fixture.h"

#include "effects/effect_files.h"
#include "effects/effect_lines.h"
#include "effects/fx_manager.h"

#include "framework/app_kestrin.h"

#include "graphics/rectangle.h"

#include "platform/archive_objects.h"
#include "platform/matrix.h"
#include "platform/named_image.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace moldra::test {
namespace {

class EffectFilesTest : public EffectsTest {
protected:
    QString file(const QString& name) const { return defaults.path() + u'/' + name; }

    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    std::shared_ptr<MRectangle> effects()
    {
        auto g = made<MRectangle>(Rect(0, 0, 60, 40));
        g->changeUseNeon(true);
        g->changeUseShadow(true);
        g->changeOutColor(Color::orange());
        return g;
    }
};

TEST_F(EffectFilesTest, AnEffectFileReadsBackAsTheGraphicItWasWrittenFrom)
{
    auto g = effects();
    QString error;
    ASSERT_TRUE(saveGraphicToFXFile(g, file("Glow.moldraFX"), &error)) << error.toStdString();
    auto back = effectGraphicFromFXFile(file("Glow.moldraFX"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), "MRectangle");
    EXPECT_EQ(back->tyFlags(), g->tyFlags());
    EXPECT_EQ(back->outColor(), Color::orange());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(defaults.path()).entryList(QDir::Files), QStringList({ "Glow.moldraFX" }));

    // Lines are effect graphics too.
    auto line = std::make_shared<MCurve>();
    line->init();
    line->setBounds(Rect(0, 0, 30, 20));
    ASSERT_TRUE(saveGraphicToFXFile(line, file("Curve.moldraFX")));
    auto curve = effectGraphicFromFXFile(file("Curve.moldraFX"));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->className(), "MCurve");
}

TEST_F(EffectFilesTest, DamagedAndHostileFilesAreUnreadableAndSayWhy)
{
    const QByteArray good = Archiver::archivedDataWithRootObject(effects());
    auto plain = std::make_shared<Rectangle>();
    plain->init();
    const struct {
        const char* name;
        QByteArray data;
        bool aGraphic;
    } cases[] = {
        { "truncated", good.left(good.size() / 2), false },
        { "empty", QByteArray(), false },
        { "no archive", QByteArray("%!PS-Adobe-3.0\n"), false },
        { "root of another class", Archiver::archivedDataWithRootObject(std::make_shared<StringObject>("x")), false },
        { "plain graphic", Archiver::archivedDataWithRootObject(plain), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name) + ".moldraFX");
        write(path, c.data);
        QString error;
        EXPECT_FALSE(effectGraphicFromFXFile(path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(graphicFromFXFile(path) != nullptr, c.aGraphic);
        EXPECT_FALSE(effectGraphicFromFXData(c.data));
    }

    // No path: nothing is touched. A folder, a FIFO, a missing file: none.
    EXPECT_FALSE(graphicFromFXFile(QString()));
    ASSERT_TRUE(QDir(defaults.path()).mkdir("folder.moldraFX"));
    ASSERT_EQ(mkfifo(file("fifo.moldraFX").toLocal8Bit().constData(), 0600), 0);
    for (const char* name : { "folder.moldraFX", "fifo.moldraFX", "missing.moldraFX" }) {
        QString error;
        EXPECT_FALSE(effectGraphicFromFXFile(file(QString::fromLatin1(name)), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST_F(EffectFilesTest, AFailedSaveSaysWhyAndLeavesNoFile)
{
    // A folder where the file would go, and a folder that is missing: the
    // write fails, nothing is left beside it, and the folder stays.
    ASSERT_TRUE(QDir(defaults.path()).mkdir("Taken.moldraFX"));
    for (const QString& path : { file("Taken.moldraFX"), file("missing/Glow.moldraFX") }) {
        QString error;
        EXPECT_FALSE(saveGraphicToFXFile(effects(), path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(file("Taken.moldraFX")).isDir());
    QStringList left = QDir(defaults.path()).entryList(QDir::Files);
    left.removeAll("defaults.ini");
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    QString error;
    EXPECT_FALSE(saveGraphicToFXFile(effects(), QString(), &error));
    EXPECT_FALSE(saveGraphicToFXFile(nullptr, file("x.moldraFX"), &error));
}

TEST_F(EffectFilesTest, TheLibraryListsThreeFoldersAndNamesCopiesUniquely)
{
    const QString personal = FXManager::personalSaveDirectory();
    ASSERT_TRUE(QFileInfo(personal).isDir()) << "made on first use";
    EXPECT_TRUE(personal.startsWith(AppKestrin::libraryDirectory()));
    for (const char* name : { "Glow.moldraFX", "Glow_1.moldraFX", "Shout.MOLDRAFX", "notes.txt" })
        write(personal + u'/' + QString::fromLatin1(name), Archiver::archivedDataWithRootObject(effects()));
    ASSERT_TRUE(QDir(personal).mkdir("Folder.moldraFX"));
    ASSERT_TRUE(QDir(defaults.path()).mkdir("group"));
    write(file("group/Team.moldraFX"), "x");

    FXManager manager;
    // The group folder of the setting, then none when it is empty or
    // names nothing.
    UserDefaults::standard().setObject(QStringLiteral("GroupFXDirectory"), file("group"));
    manager.buildListOfFXs();
    QStringList names;
    for (const QString& path : manager.fxArray())
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names.mid(0, 4), QStringList({ "Glow.moldraFX", "Glow_1.moldraFX", "Shout.MOLDRAFX", "Team.moldraFX" }));
    for (const QString& group : { QString(), file("nowhere") }) {
        UserDefaults::standard().setObject(QStringLiteral("GroupFXDirectory"), group);
        manager.buildListOfFXs();
        EXPECT_EQ(manager.fxArray().size(), 3 + QDir(FXManager::applicationDirectory()).entryList(QDir::Files).size());
    }
    EXPECT_EQ(manager.pathForTag(0), personal + "/Glow.moldraFX");
    EXPECT_EQ(manager.pathForTag(-1), QString());
    EXPECT_EQ(manager.pathForTag(int(manager.fxArray().size())), QString());

    // Copies: Glow and Glow_1 are taken, so Glow_2; a name from outside
    // stays in the folder.
    EXPECT_EQ(FXManager::uniquePersonalFXPath("Glow"), personal + "/Glow_2.moldraFX");
    EXPECT_EQ(FXManager::uniquePersonalFXPath("../../Fresh"), personal + "/Fresh.moldraFX");
    write(file("Glow.moldraFX"), Archiver::archivedDataWithRootObject(effects()));
    EXPECT_EQ(FXManager::copyTheFXFile(file("Glow.moldraFX")), personal + "/Glow_2.moldraFX");
    EXPECT_TRUE(QFileInfo::exists(personal + "/Glow_2.moldraFX"));
    // The extension of a dropped file is compared exactly.
    write(file("Loud.MOLDRAFX"), Archiver::archivedDataWithRootObject(effects()));
    EXPECT_FALSE(manager.copyFXFile(file("Loud.MOLDRAFX")));
    EXPECT_FALSE(manager.copyFXFile(file("notes.txt")));

    // A dragged cell carries its file as a file name.
    ButtonCell cell;
    cell.setTag(0);
    QMimeData data;
    EXPECT_TRUE(manager.fillPasteboardForCell(data, cell));
    ASSERT_EQ(data.urls().size(), 1);
    EXPECT_EQ(data.urls().front().toLocalFile(), personal + "/Glow.moldraFX");
}

TEST_F(EffectFilesTest, APreviewShowsTheEffectsOrThePlaceholder)
{
    const QString path = file("Glow.moldraFX");
    ASSERT_TRUE(saveGraphicToFXFile(effects(), path));
    FXManager manager;
    const QImage preview = manager.imageForPath(path);
    ASSERT_EQ(preview.size(), QSize(80, 50));
    // Its outline drawn round the middle, transparent at the corners.
    int drawn = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            drawn += qAlpha(preview.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(drawn, 150);
    EXPECT_GT(qAlpha(preview.pixel(10, 25)), 128) << "the left side of a 60-point outline centred at 40";
    EXPECT_EQ(qAlpha(preview.pixel(0, 0)), 0);

    write(file("Broken.moldraFX"), "nothing");
    const QImage placeholder = manager.imageForPath(file("Broken.moldraFX"));
    EXPECT_FALSE(placeholder.isNull());
    EXPECT_EQ(placeholder, imageNamed(QStringLiteral("effects.tiff")));
    EXPECT_TRUE(manager.imageForPath(QString()).isNull());
}

} // namespace
} // namespace moldra::test
