/*
 * Checks how files, folders and web addresses are handed to the desktop's opener program, and what
 * is refused with a reason. The fixture puts a recording script in the opener's place, and the
 * tests read its log right after opening, which counts on the call having waited for the script to
 * end. The opener is a process-wide setting, so it is set before each test and reset after it.
 */
#include "platform/desktop_opener.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace moldra {
namespace {

// The opener replaced by a script that writes each argument it was given on
// a line of its own, and how many arguments it got.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("opened.txt"));
        const QString script = dir.filePath(QStringLiteral("recorder"));
        // Each run appends one line with the argument count, a colon and the first argument. A
        // path passed whole gives 1: and the path; one split at its spaces would give a higher
        // count.
        ASSERT_TRUE(writeFileAtomically(script,
            "#!/bin/sh\nprintf '%s:%s\\n' \"$#\" \"$1\" >> '" + log.toUtf8() + "'\n"));
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setDesktopOpenerProgram(script);
    }
    // An empty name brings back the default opener. Otherwise the setting would go on naming a
    // script whose temporary folder is deleted with the fixture.
    void TearDown() override { setDesktopOpenerProgram(QString()); }

    // No log means the script never ran, so that gives an empty list and not a failure.
    QStringList opened() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The default permissions leave out execution, since a file that could run is refused. A
    // failed write is noted with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString make(const QString& name, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFileAtomically(path, "x"));
        QFile(path).setPermissions(permissions);
        return path;
    }

    QTemporaryDir dir;
    QString log;
};

TEST_F(DesktopOpenerTest, HandsFilesAndFoldersOverAsOneArgumentWithoutAShell)
{
    // A shell would split this name at the spaces, run touch and expand $HOME; it has to arrive
    // letter for letter.
    const QString odd = make(QStringLiteral("a b; touch $HOME 'q'.pdf"));
    const QString folder = dir.filePath(QStringLiteral("Drawing.moldra"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(openPathWithDesktop(odd));
    EXPECT_TRUE(openPathWithDesktop(folder));
    EXPECT_TRUE(openAddressWithDesktop(QStringLiteral("https://example.org/a?b=c d&e")));
    EXPECT_EQ(opened(), QStringList({ QStringLiteral("1:") + odd, QStringLiteral("1:") + folder,
                            QStringLiteral("1:https://example.org/a?b=c%20d&e") }));
}

TEST_F(DesktopOpenerTest, RefusesWhatCouldRunOrIsNoFileWithAReason)
{
    // Opening a pipe for reading normally blocks until someone writes to it, so it is a case to
    // refuse, not to try.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString paths[] = {
        QString(),
        dir.filePath(QStringLiteral("missing.tiff")),
        fifo,
        QStringLiteral("/dev/null"),
        make(QStringLiteral("tool"), QFileDevice::ReadOwner | QFileDevice::ExeOwner),
    };
    for (const QString& path : paths) {
        QString error;
        EXPECT_FALSE(openPathWithDesktop(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    // In turn: nothing at all, a scheme for local files, text an opener could take for an option,
    // a line break, and an address 9 characters over kMaxDesktopAddress.
    const QString addresses[] = {
        QString(),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("-h"),
        QStringLiteral("http://a/\nb"),
        QStringLiteral("http://a/") + QString(kMaxDesktopAddress, QLatin1Char('x')),
    };
    for (const QString& address : addresses) {
        QString error;
        EXPECT_FALSE(openAddressWithDesktop(address, &error)) << address.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The refusals must come before the opener is started, not from its answer.
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(DesktopOpenerTest, AnOpenerThatFailsOrIsMissingIsReported)
{
    const QString file = make(QStringLiteral("picture.tiff"));
    QString error;
    // The standard false command starts properly and exits with a failure status, so a successful
    // start alone must not count as opened.
    setDesktopOpenerProgram(QStringLiteral("false"));
    EXPECT_FALSE(openPathWithDesktop(file, &error));
    EXPECT_FALSE(error.isEmpty());
    setDesktopOpenerProgram(dir.filePath(QStringLiteral("no-such-opener")));
    // The error text still holds the message from the call before, so only the returned value is
    // checked here.
    EXPECT_FALSE(openPathWithDesktop(file, &error));
    setDesktopOpenerProgram(QString());
    EXPECT_EQ(desktopOpenerProgram(), QStringLiteral("xdg-open"));
}

} // namespace
} // namespace moldra
