#include "platform/desktop_opener.h"

#include "platform/process_runner.h"

#include <QFileInfo>
#include <QUrl>

namespace moldra {

namespace {

QString& openerProgram()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool runOpener(const QString& argument, QString* error)
{
    ProcessRequest request(openerProgram(), { argument });
    // The opener hands the file to the chosen program and returns; a hung
    // desktop must not hold the application.
    request.timeoutMs = 10000;
    const ProcessResult result = runProcess(request);
    if (result.succeeded())
        return true;
    return fail(error, result.errorText.isEmpty() ? QStringLiteral("The desktop could not open it.") : result.errorText);
}

} // namespace

QString desktopOpenerProgram()
{
    return openerProgram();
}

void setDesktopOpenerProgram(const QString& program)
{
    openerProgram() = program.isEmpty() ? QStringLiteral("xdg-open") : program;
}

bool openPathWithDesktop(const QString& path, QString* error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("No file was named."));
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, QStringLiteral("%1 does not exist.").arg(path));
    // QFileInfo follows symbolic links: what is checked is what opens.
    if (!info.isFile() && !info.isDir())
        return fail(error, QStringLiteral("%1 is not a file or folder.").arg(path));
    if (info.isFile() && info.isExecutable())
        return fail(error, QStringLiteral("%1 is a program and is not opened.").arg(path));
    // An absolute path never begins with '-', so the opener cannot take it
    // for an option.
    return runOpener(info.absoluteFilePath(), error);
}

bool openAddressWithDesktop(const QString& address, QString* error)
{
    if (address.isEmpty() || address.size() > kMaxDesktopAddress)
        return fail(error, QStringLiteral("The address is empty or too long."));
    for (const QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return fail(error, QStringLiteral("The address holds control characters."));
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp")
            && scheme != QLatin1String("mailto")))
        return fail(error, QStringLiteral("%1 is not a web address.").arg(address));
    // Handed over escaped: spaces and quotes in it mean nothing to the opener.
    return runOpener(url.toString(QUrl::FullyEncoded), error);
}

} // namespace moldra
