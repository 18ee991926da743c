/*
 * Runs the form on which a user writes a bug report, and mails or prints the result. new_ makes
 * the one form and has loadNib build its panel; orderFront refreshes and shows it. The two send
 * actions first record their route in isSnailMail_ and then call subprocessOutput, which composes
 * the text with getMessage and passes it to nextMail or reallyPrintSuggestion. Their answer
 * decides whether the problem text is emptied and the panel closed.
 */
#include "framework/suggestion.h"

#include "framework/app_kestrin.h"
#include "framework/library_directory.h"
#include "framework/support_addresses.h"
#include "framework/version.h"

#include "platform/format.h"
#include "platform/panel.h"
#include "platform/plain_text_print_view.h"
#include "platform/print_alert.h"
#include "platform/print_info.h"
#include "platform/print_operation.h"
#include "platform/rich_text.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(Suggestion, Object, 0,
    info.addAction("orderFront:", actionOf(&Suggestion::orderFront));
    info.addAction("emailSuggestion:", actionOf(&Suggestion::emailSuggestion));
    info.addAction("printSuggestion:", actionOf(&Suggestion::printSuggestion));)

namespace {

// Both send actions pass this line, and it comes last in the message.
const QString systemInfoLine = QStringLiteral("Additional operating system/hardware info:");

// The margins of a printed report, on every side.
constexpr float printMargin = 36;

} // namespace

// Defined here, where Panel is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
Suggestion::Suggestion() = default;
Suggestion::~Suggestion() = default;

std::shared_ptr<Suggestion> Suggestion::new_()
{
    // Never destroyed: its panel must not go after the platform's own
    // objects at exit.
    static auto* form = new std::shared_ptr<Suggestion>;
    // The pointer is stored before loadNib runs. Where loadNib fails, the form has no panel and
    // orderFront does nothing.
    if (!*form) {
        *form = std::make_shared<Suggestion>();
        (*form)->loadNib();
    }
    return *form;
}

Window* Suggestion::window() const
{
    return window_.get();
}

bool Suggestion::loadNib()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    window_ = std::make_unique<Panel>(Rect(0, 0, 440, 420), TitledWindowMask | ClosableWindowMask);
    // The user writes here for a while and may switch programs meanwhile.
    window_->setHidesOnDeactivate(false);
    window_->widget()->setObjectName(QStringLiteral("Suggestion"));
    window_->setTitle(QStringLiteral("Bug Report / Suggestion"));

    auto* content = new QWidget;
    auto* infoForm = new QFormLayout;
    // Adds one labelled row. Program name and version are read-only because orderFront writes
    // them.
    auto field = [&](const char* name, const char* label, bool editable) {
        auto* f = new QLineEdit(content);
        f->setObjectName(QString::fromLatin1(name));
        f->setReadOnly(!editable);
        infoForm->addRow(QString::fromLatin1(label), f);
        return f;
    };
    nameCell_ = field("NameField", "Name:", true);
    companyCell_ = field("CompanyField", "Company:", true);
    appNameCell_ = field("AppNameField", "Application:", false);
    versionCell_ = field("VersionField", "Version:", false);

    problemScrollText_ = new QTextEdit(content);
    problemScrollText_->setObjectName(QStringLiteral("ProblemText"));
    problemScrollText_->setAcceptRichText(false);
    // Tab moves the focus on instead of entering a tab into the report.
    problemScrollText_->setTabChangesFocus(true);

    okRevertMatrix_ = new QWidget(content);
    okRevertMatrix_->setObjectName(QStringLiteral("MailPrintMatrix"));
    auto* print = new QPushButton(QStringLiteral("Print"), okRevertMatrix_);
    print->setObjectName(QStringLiteral("PrintButton"));
    auto* mail = new QPushButton(QStringLiteral("Mail"), okRevertMatrix_);
    mail->setObjectName(QStringLiteral("MailButton"));
    auto* buttons = new QHBoxLayout(okRevertMatrix_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(mail);
    // content is the context object, so these connections end when it is destroyed.
    QObject::connect(mail, &QPushButton::clicked, content, [this] { emailSuggestion(nullptr); });
    QObject::connect(print, &QPushButton::clicked, content, [this] { printSuggestion(nullptr); });

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(infoForm);
    layout->addWidget(problemScrollText_, 1);
    layout->addWidget(okRevertMatrix_);
    window_->setContentView(content);
    return true;
}

void Suggestion::orderFront(Object*)
{
    // loadNib sets the window and the fields together, so this one test covers the fields used
    // below.
    if (!window_)
        return;
    versionCell_->setText(Version::new_()->versionString());
    appNameCell_->setText(processName());
    // Text kept from an attempt that failed is selected, so typing replaces it.
    problemScrollText_->selectAll();
    problemScrollText_->setFocus();
    window_->makeKeyAndOrderFront();
}

void Suggestion::emailSuggestion(Object*)
{
    // Set before the call: subprocessOutput reads it to choose the heading and the route.
    isSnailMail_ = false;
    subprocessOutput(systemInfoLine);
}

void Suggestion::printSuggestion(Object*)
{
    isSnailMail_ = true;
    subprocessOutput(systemInfoLine);
}

QString Suggestion::getMessage(bool forPrinting) const
{
    QString block;
    if (forPrinting) {
        block = QStringLiteral("Mail this to:\n\n");
        for (const QString& line : supportAddresses().postalLines)
            block += QStringLiteral("\t\t") + line + u'\n';
        block += QStringLiteral("\n\n");
    } else {
        block = QStringLiteral("\n");
    }
    // The labels are padded to 11 characters so that the values line up in a fixed-width font. A
    // field not yet built is left out.
    const struct {
        const char* label;
        QLineEdit* field;
    } rows[] = {
        {"Name       ", nameCell_},
        {"Company    ", companyCell_},
        {"App Name   ", appNameCell_},
        {"Version #  ", versionCell_},
    };
    for (const auto& row : rows)
        if (row.field)
            block += QString::fromLatin1(row.label) + row.field->text() + u'\n';
    return block + u'\n';
}

bool Suggestion::subprocessOutput(const QString& text)
{
    const QString tail = getMessage(isSnailMail_) + text + u'\n';
    const QString problem = problemScrollText_ ? problemScrollText_->toPlainText() : QString();
    // A mailed report with the problem "Crash" begins with that line, then two empty lines (two
    // breaks from here, one from getMessage), then the Name row. An empty problem still sends the
    // fields.
    const QString message = problem.isEmpty() ? tail : problem + QStringLiteral("\n\n") + tail;
    const bool sent = isSnailMail_ ? reallyPrintSuggestion(message) : nextMail(message);
    if (!sent)
        return false;
    if (problemScrollText_)
        problemScrollText_->clear();
    if (window_)
        window_->orderOut();
    return true;
}

bool Suggestion::nextMail(const QString& message)
{
    AppKestrin* app = AppKestrin::shared();
    // False here keeps the user's text, since subprocessOutput clears it only on success.
    if (!app)
        return false;
    const QString subject = stringWithFormat(QStringLiteral("%s %s"), processName(), Version::new_()->versionString());
    return app->sendMailToSubjectBody(supportEmailRecipient(), subject, message);
}

bool Suggestion::reallyPrintSuggestion(const QString& message)
{
    if (!printInfo_) {
        AppKestrin* app = AppKestrin::shared();
        const std::shared_ptr<PrintInfo> base = app ? app->defaultPrintInfo() : nullptr;
        // A copy, so that the margins are not set on the application's default object. It is made
        // once and kept for later reports.
        printInfo_ = base ? std::make_shared<PrintInfo>(*base) : std::make_shared<PrintInfo>();
        printInfo_->setLeftMargin(printMargin);
        printInfo_->setRightMargin(printMargin);
        printInfo_->setTopMargin(printMargin);
        printInfo_->setBottomMargin(printMargin);
    }
    // Done on every print, as another shared print info may have been set since the last one.
    PrintInfo::setSharedPrintInfo(printInfo_);
    // The view is a local declared before the operation, so it is destroyed after the operation
    // that uses it.
    PlainTextPrintView view(message, *printInfo_, defaultTextFont());
    std::unique_ptr<PrintOperation> operation = PrintOperation::printOperationWithViewPrintInfo(view, *printInfo_);
    operation->setJobTitle(QStringLiteral("Bug Report"));
    operation->setShowsPrintPanel(true);
    return runPrintOperation(*operation);
}

} // namespace moldra
