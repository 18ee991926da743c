#include "platform/file_panels.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace moldra {

namespace {

QString suffixed(const QString& type)
{
    return QLatin1Char('.') + type;
}

QStringList& documentTypes()
{
    static QStringList types;
    return types;
}

} // namespace

void SavePanel::setDocumentPackageTypes(const QStringList& types)
{
    documentTypes() = types;
}

const QStringList& SavePanel::documentPackageTypes()
{
    return documentTypes();
}

// What the dialog's views show of the folder: a document folder (a
// package) looks like a file, with a file's icon and no contents.
class PackageModel : public QIdentityProxyModel {
public:
    PackageModel(std::function<bool(const QFileInfo&)> isPackage, QObject* parent)
        : QIdentityProxyModel(parent)
        , isPackage_(std::move(isPackage))
    {
    }

    bool isPackageAt(const QModelIndex& index) const
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !index.isValid())
            return false;
        const QFileInfo info = files->fileInfo(mapToSource(index.siblingAtColumn(0)));
        return info.isDir() && isPackage_(info);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 0 is the name with the icon, column 2 the kind.
        if (role == Qt::DecorationRole && index.column() == 0 && isPackageAt(index))
            return icons_.icon(QFileIconProvider::File);
        if (role == Qt::DisplayRole && index.column() == 2 && isPackageAt(index))
            return QFileDialog::tr("Document");
        return QIdentityProxyModel::data(index, role);
    }

    bool hasChildren(const QModelIndex& parent) const override
    {
        return !isPackageAt(parent) && QIdentityProxyModel::hasChildren(parent);
    }

private:
    std::function<bool(const QFileInfo&)> isPackage_;
    QFileIconProvider icons_;
};

// The dialog of one run. It treats a folder whose name has the required (or,
// when opening, an allowed) extension as a file: documents are such folders.
// The views show it as a file; a double click or Return on it chooses it
// instead of entering it; and the save button keeps its title when it is
// chosen (Qt's dialog would offer to open the folder).
class SavePanel::Dialog : public QFileDialog {
public:
    Dialog(bool save, QStringList packageTypes)
        : save_(save)
        , packageTypes_(std::move(packageTypes))
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Replacing is asked in accept(), naming the folder.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        packages_ = new PackageModel([this](const QFileInfo& info) { return isPackage(info); }, this);
        setProxyModel(packages_);
        for (auto* view : findChildren<QAbstractItemView*>()) {
            if (view->objectName() != u"listView" && view->objectName() != u"treeView")
                continue;
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
        if (QLineEdit* edit = nameEdit())
            connect(edit, &QLineEdit::textChanged, this, [this] { keepSaveTitle(); });
        connect(this, &QFileDialog::currentChanged, this, [this] { keepSaveTitle(); });
        connect(this, &QFileDialog::directoryEntered, this, [this] { keepSaveTitle(); });
    }

    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The button that ends the run with a choice.
    QPushButton* acceptButton() const
    {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        return box ? box->button(save_ ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
    }

    void setPackageTypes(QStringList types) { packageTypes_ = std::move(types); }
    void setRequiredType(const QString& type) { requiredType_ = type; }

    const QStringList& chosen() const { return chosen_; }

    void accept() override
    {
        QLineEdit* edit = nameEdit();
        // A name typed with a folder before it ("sub/Name", "/some/folder/
        // Name") is saved in that folder: Qt's dialog would take the name
        // alone, or the folder, from what its list shows.
        if (save_ && edit && acceptTypedPath(edit->text().trimmed()))
            return;
        if (save_ && edit && !requiredType_.isEmpty()) {
            const QString typed = edit->text().trimmed();
            const QFileInfo typedInfo(directory(), typed);
            if (!typed.isEmpty() && !typed.endsWith(suffixed(requiredType_))
                && !(typedInfo.isDir() && !isPackage(typedInfo)))
                edit->setText(withRequiredType(typedInfo));
        }
        const QStringList files = selectedFiles();
        if (files.size() == 1 && fileMode() != QFileDialog::Directory) {
            const QFileInfo info(files.first());
            // Qt's own question names the file without its folder, which
            // may not be the one the panel shows.
            if (save_ && info.exists() && !info.isDir() && !confirmReplace(info))
                return;
            if (info.isDir() && isPackage(info)) {
                QStringList chosen = files;
                QFileInfo replaced = info;
                // A document chosen while saving another type gives its name
                // to a file beside it: a document is never a folder to save
                // into, nor one to save over with another type.
                if (save_ && !requiredType_.isEmpty() && !info.fileName().endsWith(suffixed(requiredType_))) {
                    replaced = QFileInfo(info.absoluteDir(), withRequiredType(info));
                    if (replaced.isDir())
                        return;
                    chosen = QStringList { replaced.absoluteFilePath() };
                }
                if (save_ && replaced.exists() && !confirmReplace(replaced))
                    return;
                chosen_ = chosen;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted)
            chosen_ = selectedFiles();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (!view && watched->parent())
            view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || fileMode() == QFileDialog::Directory)
            return QFileDialog::eventFilter(watched, event);
        QModelIndex index;
        if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport())
            index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && watched == view) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                index = view->currentIndex();
        }
        if (!index.isValid() || !packages_->isPackageAt(index))
            return QFileDialog::eventFilter(watched, event);
        // Chosen as a file is: its name in the name field, then the button.
        const QString name = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        if (QLineEdit* edit = nameEdit())
            edit->setText(name);
        else
            selectFile(name);
        accept();
        return true;
    }

private:
    // Ends the run with the path typed when it names a folder: the file of
    // that name (with the required type) in that folder, once replacing it
    // was agreed to. False for a plain name, and for a folder to go into.
    bool acceptTypedPath(const QString& typed)
    {
        if (!typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('"')))
            return false;
        const QFileInfo typedInfo(directory(), typed);
        if (typedInfo.isDir() && !isPackage(typedInfo))
            return false;
        const bool typeTyped = requiredType_.isEmpty() || typedInfo.fileName().endsWith(suffixed(requiredType_));
        const QFileInfo target = typeTyped ? typedInfo : QFileInfo(typedInfo.absoluteDir(), withRequiredType(typedInfo));
        if (target.fileName().isEmpty() || (target.isDir() && !isPackage(target)))
            return false;
        if (target.exists() && !confirmReplace(target))
            return true;
        chosen_ = QStringList { target.absoluteFilePath() };
        QDialog::accept();
        return true;
    }

    // Qt's dialog titles its save button "Open" while a folder is chosen,
    // to go into it; a document folder is saved over, not entered.
    void keepSaveTitle()
    {
        if (!save_)
            return;
        QPushButton* button = acceptButton();
        const QStringList files = selectedFiles();
        if (button && files.size() == 1 && isPackage(QFileInfo(files.first())) && QFileInfo(files.first()).isDir())
            button->setText(QFileDialog::tr("&Save"));
    }

    bool isPackage(const QFileInfo& info) const
    {
        return !packageType(info).isEmpty();
    }

    // The package type the name ends in (the run's, then the program's
    // documents'), or none.
    QString packageType(const QFileInfo& info) const
    {
        const QStringList& documents = documentTypes();
        for (const QStringList* types : { &packageTypes_, &documents })
            for (const QString& type : *types)
                if (!type.isEmpty() && info.fileName().endsWith(suffixed(type)) && info.fileName() != suffixed(type))
                    return type;
        return {};
    }

    // The name with the required type: a document's own type replaced,
    // any other name extended.
    QString withRequiredType(const QFileInfo& info) const
    {
        QString name = info.fileName();
        const QString type = packageType(info);
        if (!type.isEmpty() && type != requiredType_)
            name.chop(type.size() + 1);
        return name + suffixed(requiredType_);
    }

    bool confirmReplace(const QFileInfo& info)
    {
        return QMessageBox::warning(this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }

    bool save_;
    PackageModel* packages_ = nullptr;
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
