// Sending a message through the system's mail program.
#include "framework/app_kestrin.h"

#include "framework/defaults_helpers.h"
#include "platform/alert.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/process_runner.h"
#include "platform/string_table.h"

#include <QFile>
#include <QtDebug>

#include <exception>

namespace moldra {

QString AppKestrin::mailProgram()
{
    const QString program = KNGetDefaultStringValue(QStringLiteral("MailProgram"));
    // On Debian /usr/bin/mail is the mail(1) of whichever mail package is
    // installed (bsd-mailx, mailutils, s-nail); all take "-s subject address".
    return program.isEmpty() ? QStringLiteral("/usr/bin/mail") : program;
}

namespace {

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
    bool sent = false;
    // An address that starts with '-' would reach the program as an option.
    if (!recipient.isEmpty() && !recipient.startsWith(u'-')) {
        const QString messageFile = writeMessageFile(body);
        if (!messageFile.isEmpty()) {
            ProcessRequest request(mailProgram(), {QStringLiteral("-s"), subject, recipient});
            request.inputFile = messageFile;
            const ProcessResult result = runProcess(request);
            sent = result.succeeded();
            if (!sent)
                qCWarning(lcApp).noquote() << mailProgram() << ":"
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
    ObjectPtr form = ClassRegistry::create("Suggestion");
    if (!form)
        return;
    // Each form stays until the program ends; the user may keep several open.
    suggestions_.push_back(form);
    form->performAction("orderFront:", this);
}

} // namespace moldra
