// The framework's data well: its types stepped and chosen, a press that
// drags only what the subclass wrote, its own drag refused as a drop,
// temporary names made exclusively and counted past taken ones, and dropped
// files handed to the owner until the owner takes one.
#include "framework/app_kestrin.h"
#include "framework/data_well.h"

#include "platform/pasteboard.h"

#include "support/log_capture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class Owner : public DataWellOwner {
public:
    bool loadTheFile(const QString& path) override
    {
        asked << QFileInfo(path).fileName();
        return taken.contains(QFileInfo(path).fileName());
    }
    QStringList asked;
    QStringList taken;
};

// Three coloured icons; writes a text when asked to, and on each write
// offers itself a dragged file, as a drop target under the drag would.
class ThreeTypeWell : public KNDataWell {
public:
    explicit ThreeTypeWell(Owner* owner = nullptr) : KNDataWell(nullptr, owner) { initStuff(); }
    void getIcons() override
    {
        for (QColor colour : { Qt::red, Qt::green, Qt::blue }) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(colour);
            imageList_.push_back(icon);
        }
    }
    bool acceptsExtension(const QString& extension) override { return extension == u"dp"; }
    bool copyDataTo(Pasteboard& pasteboard) override
    {
        ++writes;
        QMimeData offer;
        offer.setUrls({ QUrl::fromLocalFile(QStringLiteral("/nowhere/own.dp")) });
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &offer, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &enter);
        ownDragTaken = enter.isAccepted();
        if (!writes_)
            return false;
        pasteboard.declareTypesOwner({ QString::fromLatin1(kStringPboardType) });
        return pasteboard.setDataForType(QByteArray("type ") + QByteArray::number(dataType()),
            QString::fromLatin1(kStringPboardType));
    }
    bool writes_ = true;
    int writes = 0;
    bool ownDragTaken = true;
};

void press(QWidget* well)
{
    QTest::mousePress(well, Qt::LeftButton, {}, well->rect().center());
    QTest::mouseRelease(well, Qt::LeftButton, {}, well->rect().center());
}

TEST(KNDataWell, TypesStepRoundAndAChoiceOutsideIsLoggedAndKept)
{
    ThreeTypeWell well;
    EXPECT_EQ(well.dataType(), 0);
    well.switchToDataType(2);
    well.performAction("advanceState:", nullptr);
    EXPECT_EQ(well.dataType(), 0);
    well.performAction("commandClick:", nullptr);
    EXPECT_EQ(well.dataType(), 1);
    for (int wrong : { 3, -1 }) {
        LogCapture log;
        well.switchToDataType(wrong);
        EXPECT_EQ(well.dataType(), 1);
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0], QStringLiteral("%1 Data Well type requested; 3 is max").arg(wrong));
    }
    EXPECT_EQ(well.currentImage().pixelColor(0, 0), QColor(Qt::green));
    well.clear();
    EXPECT_TRUE(well.currentImage().isNull());
}

TEST(KNDataWell, APressDragsWhatTheSubclassWroteAndNeverTakesItsOwnDrag)
{
    ThreeTypeWell well;
    well.resize(36, 36);
    well.show();
    Pasteboard& drag = KNDataWell::dragPasteboard();
    well.switchToDataType(1);
    press(&well);
    EXPECT_EQ(well.writes, 1);
    EXPECT_FALSE(well.ownDragTaken);
    EXPECT_FALSE(well.isDragging()) << "the drag is over";
    EXPECT_EQ(drag.dataForType(QString::fromLatin1(kStringPboardType)), "type 1");

    // Without a type nothing is asked; a failed write drags nothing.
    well.clear();
    press(&well);
    EXPECT_EQ(well.writes, 1);
    well.switchToDataType(0);
    well.writes_ = false;
    const int count = drag.changeCount();
    press(&well);
    EXPECT_EQ(well.writes, 2);
    EXPECT_EQ(drag.changeCount(), count);

    // Another's file of an accepted kind is taken, as a copy.
    QMimeData offer;
    offer.setUrls({ QUrl::fromLocalFile(QStringLiteral("/nowhere/a.txt")), QUrl::fromLocalFile(QStringLiteral("/nowhere/b.dp")) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &offer, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
}

TEST(KNDataWell, TemporaryNamesAreMadeExclusivelyAndSkipTakenOnes)
{
    ThreeTypeWell well;
    const QString first = well.getEPSTempFileName();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(well.tempFileName(), first);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(AppKestrin::temporaryDirectory()).absoluteFilePath());
    const QRegularExpression numbered(QStringLiteral("^ZR_(\\d+)\\.eps$"));
    const QRegularExpressionMatch match = numbered.match(QFileInfo(first).fileName());
    ASSERT_TRUE(match.hasMatch()) << first.toStdString();
    EXPECT_TRUE(QFileInfo(first).isFile()) << "the name is held by an empty file";
    EXPECT_EQ(QFileInfo(first).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const int n = match.captured(1).toInt();

    // The next number is taken, by a link to a file elsewhere: skipped, the
    // link and what it points to left alone.
    const QString folder = QFileInfo(first).absolutePath();
    const QString target = folder + QStringLiteral("/well-link-target");
    QFile::remove(target);
    const QString taken = folder + QStringLiteral("/ZR_%1.eps").arg(n + 1);
    ASSERT_TRUE(QFile::link(target, taken));
    EXPECT_EQ(QFileInfo(well.getEPSTempFileName()).fileName(), QStringLiteral("ZR_%1.eps").arg(n + 2));
    EXPECT_EQ(QFileInfo(well.getPSTempFileName()).fileName(), QStringLiteral("ZR_%1.ps").arg(n + 3));
    EXPECT_FALSE(QFileInfo::exists(target));
    for (int i = 0; i < 4; ++i) {
        QFile::remove(folder + QStringLiteral("/ZR_%1.eps").arg(n + i));
        QFile::remove(folder + QStringLiteral("/ZR_%1.ps").arg(n + i));
    }
}

TEST(KNDataWell, DroppedFilesGoToTheOwnerUntilItTakesOne)
{
    Owner owner;
    owner.taken << QStringLiteral("b.dp") << QStringLiteral("c.dp");
    ThreeTypeWell well(&owner);
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/nowhere/a.dp")), QUrl::fromLocalFile(QStringLiteral("/nowhere/b.dp")),
        QUrl::fromLocalFile(QStringLiteral("/nowhere/c.dp")) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The owner refused the first: the second is offered, and the third not.
    EXPECT_EQ(owner.asked, QStringList({ QStringLiteral("a.dp"), QStringLiteral("b.dp") }));

    // A well takes no file of a kind it does not accept.
    QMimeData other;
    other.setUrls({ QUrl::fromLocalFile(QStringLiteral("/nowhere/a.txt")) });
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
} // namespace moldra::test
