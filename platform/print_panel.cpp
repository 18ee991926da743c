/*
 * Builds a modal dialog from a PrintInfo, runs it, and copies the choices back into that PrintInfo
 * only when the dialog was accepted. Before the dialog appears, the listing program runs twice,
 * once for the names and once for the default, so each run starts from a fresh list. The widgets
 * live for one call; the accessory, the document folder and the process-wide listing program last
 * between runs. The pointer to the running dialog also serves as the guard against a nested run.
 */
#include "platform/print_panel.h"

#include "platform/print_info.h"
#include "platform/process_runner.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace moldra {

PrintPanel::PrintPanel() = default;
PrintPanel::~PrintPanel() = default;

namespace {

// Empty stands for the default program, which printerNames fills in on each call, so a change
// takes effect at the next listing.
QString& printerListSetting()
{
    static QString program;
    return program;
}

} // namespace

void PrintPanel::setPrinterListProgram(const QString& program)
{
    printerListSetting() = program;
}

QStringList PrintPanel::printerNames(QString* defaultPrinter)
{
    const QString program = printerListSetting().isEmpty() ? QStringLiteral("lpstat") : printerListSetting();
    // A run that does not succeed gives an empty string, so the caller ends up with no names
    // rather than an error.
    const auto ask = [&program](const QString& option) {
        ProcessRequest request(program, { option });
        request.timeoutMs = 3000;
        const ProcessResult result = runProcess(request);
        return result.succeeded() ? QString::fromLocal8Bit(result.standardOutput) : QString();
    };
    QStringList names;
    for (const QString& line : ask(QStringLiteral("-e")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.contains(QLatin1Char(' ')))
            names << name;
    }
    if (defaultPrinter) {
        // "system default destination: NAME"
        const QString said = ask(QStringLiteral("-d")).trimmed();
        // "system default destination: office" gives "office"; an answer without a colon gives an
        // empty name. A default missing from the list is dropped as well.
        const qsizetype colon = said.lastIndexOf(QLatin1Char(':'));
        const QString name = colon >= 0 ? said.mid(colon + 1).trimmed() : QString();
        *defaultPrinter = names.contains(name) ? name : QString();
    }
    return names;
}

PrintPanel& PrintPanel::shared()
{
    // Never destroyed: static destructors at exit would find Qt gone.
    static auto* panel = new PrintPanel;
    return *panel;
}

int PrintPanel::runModalWithPrintInfo(PrintInfo& info)
{
    // exec() below spins its own event loop, so code run from there can call in again. That caller
    // gets the same answer as for Cancel, with its settings untouched.
    if (dialog_)
        return PanelCancelButton; // one run at a time
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PrintPanel"));
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setModal(true);

    auto* toPrinter = new QRadioButton(QStringLiteral("Printer"), &dialog);
    toPrinter->setObjectName(QStringLiteral("PrintToPrinterButton"));
    auto* toFile = new QRadioButton(QStringLiteral("PostScript file:"), &dialog);
    toFile->setObjectName(QStringLiteral("PrintToFileButton"));
    // All four radio buttons have the dialog as parent and would otherwise exclude one another; a
    // group per pair keeps the destination and the page choice independent.
    auto* destination = new QButtonGroup(&dialog);
    destination->addButton(toPrinter);
    destination->addButton(toFile);
    auto* path = new QLineEdit(&dialog);
    path->setObjectName(QStringLiteral("PrintFileEdit"));
    path->setText(info.savePath());

    QString defaultPrinter;
    const QStringList printers = printerNames(&defaultPrinter);
    auto* printer = new QComboBox(&dialog);
    printer->setObjectName(QStringLiteral("PrintPrinterPopUp"));
    printer->addItems(printers);
    // The settings' printer wins over the system default. If the chosen one is not listed, the
    // pop-up stays on its first entry.
    const QString chosen = info.printerName().isEmpty() ? defaultPrinter : info.printerName();
    if (printers.contains(chosen))
        printer->setCurrentText(chosen);

    auto* copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("PrintCopiesField"));
    // The range must precede the value: a spin box clamps to its current maximum, 99 by default,
    // so 150 copies would be cut.
    copies->setRange(1, 999);
    copies->setValue(info.copies());
    auto* allPages = new QRadioButton(QStringLiteral("All pages"), &dialog);
    allPages->setObjectName(QStringLiteral("PrintAllPagesButton"));
    auto* somePages = new QRadioButton(QStringLiteral("Pages from"), &dialog);
    somePages->setObjectName(QStringLiteral("PrintPageRangeButton"));
    auto* pageRange = new QButtonGroup(&dialog);
    pageRange->addButton(allPages);
    pageRange->addButton(somePages);
    auto* from = new QSpinBox(&dialog);
    from->setObjectName(QStringLiteral("PrintFromField"));
    from->setRange(1, 9999);
    from->setValue(std::max(1, info.firstPage()));
    auto* to = new QSpinBox(&dialog);
    to->setObjectName(QStringLiteral("PrintToField"));
    to->setRange(1, 9999);
    // Reads the start field after it was filled, so the end never begins below it. Settings of 0
    // to 5 show as 1 to 5 with the range button checked.
    to->setValue(std::max(from->value(), info.lastPage()));
    (info.firstPage() > 0 || info.lastPage() > 0 ? somePages : allPages)->setChecked(true);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("PrintCancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    const bool saving = info.jobDisposition() == PrintInfo::JobDisposition::Save;
    (saving ? toFile : toPrinter)->setChecked(true);
    // Captures the widget pointers by value. Watching one button of each pair is enough, since
    // choosing the other unchecks it.
    const auto update = [=] {
        path->setEnabled(toFile->isChecked());
        printer->setEnabled(toPrinter->isChecked() && printer->count() > 0);
        from->setEnabled(somePages->isChecked());
        to->setEnabled(somePages->isChecked());
        print->setEnabled(!toFile->isChecked() || !path->text().trimmed().isEmpty());
    };
    QObject::connect(toFile, &QRadioButton::toggled, &dialog, update);
    QObject::connect(somePages, &QRadioButton::toggled, &dialog, update);
    QObject::connect(path, &QLineEdit::textChanged, &dialog, update);
    // Raising the start pulls the end along: with 2 to 4, a start of 7 gives 7 to 7. Lowering the
    // end is not corrected here but when the choice is read.
    QObject::connect(from, &QSpinBox::valueChanged, &dialog, [=](int first) { to->setValue(std::max(first, to->value())); });
    // The initial states were set before the connections, so they need this first call.
    update();

    auto* layout = new QVBoxLayout(&dialog);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(toPrinter);
    printerRow->addWidget(printer, 1);
    layout->addLayout(printerRow);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(toFile);
    fileRow->addWidget(path, 1);
    layout->addLayout(fileRow);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Copies:"), &dialog));
    copiesRow->addWidget(copies);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(allPages);
    pagesRow->addWidget(somePages);
    pagesRow->addWidget(from);
    pagesRow->addWidget(new QLabel(QStringLiteral("to"), &dialog));
    pagesRow->addWidget(to);
    pagesRow->addStretch();
    layout->addLayout(pagesRow);

    // The accessory is borrowed for the run and given back afterwards.
    QPointer<QWidget> accessory = accessory_;
    QPointer<QWidget> accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    // The layout reparents the accessory to the dialog, and it needs showing each time because the
    // previous run left it hidden.
    if (accessory) {
        layout->addWidget(accessory);
        accessory->show();
    }
    layout->addWidget(buttons);

    dialog_ = &dialog;
    const int result = dialog.exec();
    dialog_ = nullptr;
    // Must happen before the dialog is destroyed, which would delete the accessory as its child.
    // Both pointers are guarded, as either widget may be deleted during the run.
    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryParent);
    }
    if (result != QDialog::Accepted)
        return PanelCancelButton;
    info.setCopies(copies->value());
    // An end below the start is lifted to it: 5 to 2 is stored as 5 to 5. Zeros stand for all
    // pages.
    if (somePages->isChecked())
        info.setPageRange(from->value(), std::max(from->value(), to->value()));
    else
        info.setPageRange(0, 0);
    if (toFile->isChecked()) {
        info.setJobDisposition(PrintInfo::JobDisposition::Save);
        // A relative name is the document's, not the program's folder.
        const QDir base(documentFolder_.isEmpty() ? QDir::homePath() : documentFolder_);
        // An absolute name ignores the base folder; "../out.ps" in "/home/a/docs" becomes
        // "/home/a/out.ps".
        info.setSavePath(QDir::cleanPath(base.absoluteFilePath(path->text().trimmed())));
    } else {
        info.setJobDisposition(PrintInfo::JobDisposition::Spool);
        info.setPrinterName(printer->currentText());
    }
    return PanelOKButton;
}

} // namespace moldra
