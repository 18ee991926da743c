// Sending a message through the system's mail program.
#include "framework/app_kestrin.h"

#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/suggestion.h"
#include "framework/support_addresses.h"
#include "framework/version.h"
#include "platform/alert.h"
#include "platform/desktop_opener.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/process_runner.h"
#include "platform/string_table.h"

#include <QFile>
#include <QUrl>
#include <QtDebug>

#include <exception>

namespace moldra {

QString AppKestrin::mailProgram()
{
    return KNGetDefaultStringValue(QStringLiteral("MailProgram"));
}

namespace {

// One plain address: nothing that would end it, add a recipient or a header
// field to the mailto: address, or read as an option.
bool isPlainAddress(const QString& recipient)
{
    if (recipient.isEmpty() || recipient.startsWith(u'-'))
        return false;
    for (const QChar c : recipient)
        if (c == u',' || c == u'?' || c == u'&' || c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// "mailto:address?subject=...&body=...", every part percent-encoded (line
// breaks of the body as CR LF).
QString mailtoAddress(const QString& recipient, const QString& subject, const QString& body)
{
    QString lines = body;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@+"))
        + QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject))
        + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(lines));
}

// Hands the message to the user's mail program through the desktop.
bool openMailWithDesktop(const QString& recipient, const QString& subject, const QString& body)
{
    QString error;
    if (openAddressWithDesktop(mailtoAddress(recipient, subject, body), &error))
        return true;
    qCWarning(lcApp).noquote() << desktopOpenerProgram() << ":" << error;
    return false;
}

// Writes the body into a new file of the private temporary folder; answers
// its path, or an empty text with the reason logged.
QString writeMessageFile(const QString& body)
{
    const QString folder = AppKestrin::temporaryDirectory();
    if (folder.isEmpty())
        return {};
    static int counter = 1;
    QString error;
    std::optional<CreatedFile> created = createTemporaryFile(folder, QStringLiteral("msg%d"), &counter, &error);
    if (!created) {
        qCWarning(lcApp).noquote() << error;
        return {};
    }
    const QByteArray bytes = body.toUtf8();
    const bool written = created->file->write(bytes) == bytes.size() && created->file->flush();
    created->file->close();
    if (!written) {
        qCWarning(lcApp).noquote() << "Cannot write" << created->path << created->file->errorString();
        QFile::remove(created->path);
        return {};
    }
    return created->path;
}

} // namespace

bool AppKestrin::sendMailToSubjectBody(const QString& recipient, const QString& subject, const QString& body)
{
    if (buildVariant().isWindows()) {
        // The Windows build sends nothing itself: the user is asked to send
        // the message. Nothing was sent, so the answer is NO and a report
        // form keeps its text for the user to copy.
        runAlert(QStringLiteral("NT Mail"),
                 stringWithFormat(QStringLiteral("Please copy the message, paste it into your mail application and "
                                                 "send it to %s with \"%s\" as the subject."),
                                  supportAddresses().problemReportEmail, Version::new_()->versionString()),
                 localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK")));
        return false;
    }
    bool sent = false;
    const QString program = mailProgram();
    if (program.isEmpty()) {
        if (isPlainAddress(recipient))
            sent = openMailWithDesktop(recipient, subject, body);
        else
            qCWarning(lcApp).noquote() << "Not one plain mail address:" << recipient;
    } else if (!recipient.isEmpty() && !recipient.startsWith(u'-')) {
        // An address that starts with '-' would reach the program as an
        // option.
        const QString messageFile = writeMessageFile(body);
        if (!messageFile.isEmpty()) {
            ProcessRequest request(program, {QStringLiteral("-s"), subject, recipient});
            request.inputFile = messageFile;
            const ProcessResult result = runProcess(request);
            sent = result.succeeded();
            if (!sent)
                qCWarning(lcApp).noquote() << program << ":"
                                     << (result.errorText.isEmpty() ? QString::fromLocal8Bit(result.standardError)
                                                                    : result.errorText);
            QFile::remove(messageFile);
        }
    }
    if (!sent)
        mailFailed(subject, recipient);
    return sent;
}

void AppKestrin::mailFailed(const QString& subject, const QString& recipient)
{
    runAlert(QStringLiteral("Alert"), stringWithFormat(QStringLiteral("Could not mail '%s' to '%s'."), subject, recipient),
             localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK")));
}

bool AppKestrin::sendMailToSubject(const QString& recipient, const QString& subject)
{
    return sendMailToSubjectBody(recipient, subject, QString());
}

bool AppKestrin::alternateMailToSubject(const QString& body, const QString& recipient, const QString& subject)
{
    return sendMailToSubjectBody(recipient, subject, body);
}

bool AppKestrin::sendRichMailToSubjectIsMIME(const QString& body, const QString& recipient, const QString& subject,
                                             bool)
{
    try {
        return alternateMailToSubject(body, recipient, subject);
    } catch (const std::exception& e) {
        qCWarning(lcApp).noquote() << stringWithFormat(QStringLiteral("NSMailDelivery: an exception was raised: %@"),
                                                 e.what());
        return alternateMailToSubject(body, recipient, subject);
    }
}

bool AppKestrin::sendRichMailToSubject(const QString& body, const QString& recipient, const QString& subject)
{
    return sendRichMailToSubjectIsMIME(body, recipient, subject, true);
}

bool AppKestrin::sendMailToSubject(const QString& body, const QString& recipient, const QString& subject)
{
    return sendRichMailToSubjectIsMIME(body, recipient, subject, false);
}

void AppKestrin::bugReport(Object*)
{
    const std::shared_ptr<Suggestion> form = Suggestion::new_();
    if (form->window())
        form->orderFront(this);
}

} // namespace moldra
