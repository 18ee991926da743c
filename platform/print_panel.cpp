#include "platform/print_panel.h"

#include "platform/print_info.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moldra {

PrintPanel::PrintPanel() = default;
PrintPanel::~PrintPanel() = default;

PrintPanel& PrintPanel::shared()
{
    // Never destroyed: static destructors at exit would find Qt gone.
    static auto* panel = new PrintPanel;
    return *panel;
}

int PrintPanel::runModalWithPrintInfo(PrintInfo& info)
{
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
    auto* path = new QLineEdit(&dialog);
    path->setObjectName(QStringLiteral("PrintFileEdit"));
    path->setText(info.savePath());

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
    const auto update = [=] {
        path->setEnabled(toFile->isChecked());
        print->setEnabled(!toFile->isChecked() || !path->text().trimmed().isEmpty());
    };
    QObject::connect(toFile, &QRadioButton::toggled, &dialog, update);
    QObject::connect(path, &QLineEdit::textChanged, &dialog, update);
    update();

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(toPrinter);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(toFile);
    fileRow->addWidget(path, 1);
    layout->addLayout(fileRow);

    // The accessory is borrowed for the run and given back afterwards.
    QPointer<QWidget> accessory = accessory_;
    QPointer<QWidget> accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    if (accessory) {
        layout->addWidget(accessory);
        accessory->show();
    }
    layout->addWidget(buttons);

    dialog_ = &dialog;
    const int result = dialog.exec();
    dialog_ = nullptr;
    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryParent);
    }
    if (result != QDialog::Accepted)
        return PanelCancelButton;
    if (toFile->isChecked()) {
        info.setJobDisposition(PrintInfo::JobDisposition::Save);
        info.setSavePath(QDir::cleanPath(QDir::current().absoluteFilePath(path->text().trimmed())));
    } else {
        info.setJobDisposition(PrintInfo::JobDisposition::Spool);
    }
    return PanelOKButton;
}

} // namespace moldra
