#include "platform/file_panels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace moldra {

namespace {

QString suffixed(const QString& type)
{
    return QLatin1Char('.') + type;
}

} // namespace

// The dialog of one run. It treats a folder whose name has the required (or,
// when opening, an allowed) extension as a file: documents are such folders.
class SavePanel::Dialog : public QFileDialog {
public:
    Dialog(bool save, QStringList packageTypes)
        : save_(save)
        , packageTypes_(std::move(packageTypes))
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    }

    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    void setPackageTypes(QStringList types) { packageTypes_ = std::move(types); }
    void setRequiredType(const QString& type) { requiredType_ = type; }

    const QStringList& chosen() const { return chosen_; }

    void accept() override
    {
        QLineEdit* edit = nameEdit();
        if (save_ && edit && !requiredType_.isEmpty()) {
            const QString typed = edit->text().trimmed();
            const QFileInfo typedInfo(directory(), typed);
            if (!typed.isEmpty() && !typed.endsWith(suffixed(requiredType_))
                && !(typedInfo.isDir() && !isPackage(typedInfo)))
                edit->setText(typed + suffixed(requiredType_));
        }
        const QStringList files = selectedFiles();
        if (files.size() == 1 && fileMode() != QFileDialog::Directory) {
            const QFileInfo info(files.first());
            if (info.isDir() && isPackage(info)) {
                if (save_ && !confirmReplace(info))
                    return;
                chosen_ = files;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted)
            chosen_ = selectedFiles();
    }

private:
    bool isPackage(const QFileInfo& info) const
    {
        for (const QString& type : packageTypes_)
            if (!type.isEmpty() && info.fileName().endsWith(suffixed(type)) && info.fileName() != suffixed(type))
                return true;
        return false;
    }

    bool confirmReplace(const QFileInfo& info)
    {
        return QMessageBox::warning(this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }

    bool save_;
    QStringList packageTypes_;
    QString requiredType_;
    QStringList chosen_;
};

namespace {
std::vector<SavePanel*>& livePanels()
{
    static std::vector<SavePanel*> panels;
    return panels;
}
} // namespace

SavePanel::SavePanel()
{
    livePanels().push_back(this);
}

SavePanel::~SavePanel()
{
    auto& panels = livePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

SavePanel& SavePanel::shared()
{
    static SavePanel panel;
    return panel;
}

OpenPanel& OpenPanel::shared()
{
    static OpenPanel panel;
    return panel;
}

SavePanel* SavePanel::containing(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QWidget* top = widget->window();
    for (SavePanel* panel : livePanels())
        if (panel->dialog_ && panel->dialog_ == top)
            return panel;
    return nullptr;
}

QWidget* SavePanel::accessoryView() const
{
    return accessory_;
}

void SavePanel::setAccessoryView(QWidget* view)
{
    accessory_ = view;
}

QFileDialog* SavePanel::dialog() const
{
    return dialog_;
}

void SavePanel::setTitle(const QString& title)
{
    title_ = title;
    if (dialog_)
        dialog_->setWindowTitle(title);
}

void SavePanel::setRequiredFileType(const QString& type)
{
    const QString old = requiredType_;
    requiredType_ = type;
    if (!dialog_)
        return;
    applyRequiredType();
    // The name typed so far follows the type.
    if (auto* d = static_cast<Dialog*>(dialog_.data()); QLineEdit* edit = d->nameEdit()) {
        const QString text = edit->text();
        if (!old.isEmpty() && text.endsWith(suffixed(old)))
            edit->setText(text.left(text.size() - old.size() - 1) + (type.isEmpty() ? QString() : suffixed(type)));
    }
}

void SavePanel::applyRequiredType()
{
    auto* d = static_cast<Dialog*>(dialog_.data());
    d->setRequiredType(requiredType_);
    d->setPackageTypes(requiredType_.isEmpty() ? QStringList() : QStringList { requiredType_ });
    d->setDefaultSuffix(requiredType_);
    if (requiredType_.isEmpty())
        d->setNameFilter(QString());
    else
        d->setNameFilter(QStringLiteral("*") + suffixed(requiredType_));
}

void SavePanel::prepare(QFileDialog& dialog)
{
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog_ = &dialog;
    applyRequiredType();
}

void OpenPanel::prepare(QFileDialog& dialog)
{
    auto& d = static_cast<Dialog&>(dialog);
    if (chooseDirectories_ && !chooseFiles_) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        return;
    }
    dialog.setFileMode(multiple_ ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    d.setPackageTypes(types_);
    if (!types_.isEmpty()) {
        QStringList patterns;
        for (const QString& type : types_)
            patterns << QStringLiteral("*") + suffixed(type);
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    }
}

int OpenPanel::runModalForDirectoryFileTypes(const QString& directory, const QString& file, const QStringList& fileTypes)
{
    types_ = fileTypes;
    return runModalForDirectoryFile(directory, file);
}

int SavePanel::runModalForDirectoryFile(const QString& directory, const QString& file)
{
    if (dialog_)
        return PanelCancelButton; // one run at a time
    Dialog dialog(isSave(), {});
    dialog.setObjectName(isSave() ? QStringLiteral("SavePanel") : QStringLiteral("OpenPanel"));
    dialog.setWindowTitle(title_);
    dialog_ = &dialog;
    prepare(dialog);
    const QString start = directory.isEmpty() ? directory_ : directory;
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (!file.isEmpty())
        dialog.selectFile(file);

    // The accessory is borrowed for the run and given back afterwards.
    QPointer<QWidget> accessory = accessory_;
    QPointer<QWidget> accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else
            accessory->setParent(&dialog);
        accessory->show();
    }

    filenames_.clear();
    const int result = dialog.exec();
    directory_ = dialog.directory().absolutePath();
    if (result == QDialog::Accepted)
        filenames_ = dialog.chosen();

    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryParent);
    }
    dialog_ = nullptr;
    return result == QDialog::Accepted && !filenames_.isEmpty() ? PanelOKButton : PanelCancelButton;
}

} // namespace moldra
