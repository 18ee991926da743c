// Open and save panels: Qt's own file dialog (not the desktop's, so that it
// behaves the same everywhere and tests can drive it), run modally.
//
// The shared panels keep their settings and last folder between runs, as the
// program's commands expect. A panel runs one dialog at a time; while it
// runs, dialog() is that QFileDialog (for tests and accessory views that
// want to reach it).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace moldra {

// The classic answers of a panel's run.
enum PanelReturn : int {
    PanelCancelButton = 0,
    PanelOKButton = 1,
};

class SavePanel {
public:
    SavePanel();
    virtual ~SavePanel();
    SavePanel(const SavePanel&) = delete;
    SavePanel& operator=(const SavePanel&) = delete;

    // The program's save panel.
    static SavePanel& shared();
    // The extensions of the program's documents, folders that every panel
    // shows and takes as files: never entered, never saved into.
    static void setDocumentPackageTypes(const QStringList& types);
    static const QStringList& documentPackageTypes();
    // The panel whose running dialog holds `widget` (an accessory view's
    // control, say), or none.
    static SavePanel* containing(const QWidget* widget);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // The extension (without the dot, e.g. "moldra") every chosen name
    // ends in: a name typed without it gets it added before the dialog
    // checks for a file to replace. Empty for none. May be changed while
    // the panel runs (a type pop-up in the accessory view does so).
    const QString& requiredFileType() const { return requiredType_; }
    void setRequiredFileType(const QString& type);

    // A view shown below the file list, not owned: the panel borrows it
    // while it runs and gives it back (without a parent) afterwards.
    QWidget* accessoryView() const;
    void setAccessoryView(QWidget* view);

    // The folder the panel shows first; after a run, the one it showed last.
    const QString& directory() const { return directory_; }
    void setDirectory(const QString& directory) { directory_ = directory; }

    // Runs the panel in `directory` (the panel's own when empty) proposing
    // the name `file`. Answers PanelOKButton or PanelCancelButton.
    int runModalForDirectoryFile(const QString& directory, const QString& file);
    int runModal() { return runModalForDirectoryFile({}, {}); }

    // The path chosen by the last run that ended with OK.
    QString filename() const { return filenames_.value(0); }

    // The dialog of the run in progress, or none.
    QFileDialog* dialog() const;

protected:
    // Open panels set up the dialog for opening.
    virtual void prepare(QFileDialog& dialog);
    virtual bool isSave() const { return true; }

    QStringList filenames_;

    class Dialog;

private:
    void applyRequiredType();

    QString title_;
    QString requiredType_;
    QPointer<QWidget> accessory_;
    QString directory_;
    QPointer<QFileDialog> dialog_;
};

class OpenPanel : public SavePanel {
public:
    OpenPanel() = default;

    // The program's open panel.
    static OpenPanel& shared();

    // Directories only when directories may be chosen and files may not;
    // otherwise files (whose types are then limited, when types are given).
    bool canChooseDirectories() const { return chooseDirectories_; }
    void setCanChooseDirectories(bool flag) { chooseDirectories_ = flag; }
    bool canChooseFiles() const { return chooseFiles_; }
    void setCanChooseFiles(bool flag) { chooseFiles_ = flag; }
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool flag) { multiple_ = flag; }

    // Runs the panel for files with one of `fileTypes` (extensions without
    // the dot; any file when empty).
    int runModalForDirectoryFileTypes(const QString& directory, const QString& file, const QStringList& fileTypes);
    int runModalForTypes(const QStringList& fileTypes) { return runModalForDirectoryFileTypes({}, {}, fileTypes); }

    // Every path chosen by the last run that ended with OK.
    const QStringList& filenames() const { return filenames_; }

protected:
    void prepare(QFileDialog& dialog) override;
    bool isSave() const override { return false; }

private:
    bool chooseDirectories_ = false;
    bool chooseFiles_ = true;
    bool multiple_ = false;
    QStringList types_;
};

} // namespace moldra
