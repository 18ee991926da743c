// The print panel: where a job goes (the printer, through the spooler, or a
// PostScript file) and an accessory view of the program's own, run modally.
//
// The printers are those CUPS knows ("lpstat -e", its default from
// "lpstat -d", each run with an argument list and a time limit); copies and
// a page range (all, or from one page to another) go with the job. A
// relative file name is taken in the document's folder.
//
// For tests and code that drive a running panel: the panel is the
// application's active modal widget, a dialog named "PrintPanel" with the
// radio buttons "PrintToPrinterButton" and "PrintToFileButton", the pop-up
// "PrintPrinterPopUp", the path field "PrintFileEdit", the spin boxes
// "PrintCopiesField", "PrintFromField" and "PrintToField", the radio buttons
// "PrintAllPagesButton" and "PrintPageRangeButton", and the buttons
// "PrintButton" and "PrintCancelButton". Print stays disabled while printing
// to a file with no path typed.
#pragma once

#include "platform/file_panels.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace moldra {

class PrintInfo;

class PrintPanel {
public:
    PrintPanel();
    ~PrintPanel();
    PrintPanel(const PrintPanel&) = delete;
    PrintPanel& operator=(const PrintPanel&) = delete;

    // The program's print panel.
    static PrintPanel& shared();

    // A view shown below the destination, not owned: the panel borrows it
    // while it runs and gives it back (hidden, to its former parent)
    // afterwards.
    QWidget* accessoryView() const { return accessory_; }
    void setAccessoryView(QWidget* view) { accessory_ = view; }

    // Runs the panel on the settings' destination. With Print the choice is
    // written into `info` (job disposition and save path) and
    // PanelOKButton answered; Cancel changes nothing.
    int runModalWithPrintInfo(PrintInfo& info);

    // The dialog of the run in progress, or none.
    QDialog* dialog() const { return dialog_; }

    // Where a relative file name is taken: the document's folder (empty:
    // the user's home folder).
    void setDocumentFolder(const QString& folder) { documentFolder_ = folder; }

    // The printers CUPS knows, and its default one (empty when it has none
    // or CUPS does not answer).
    static QStringList printerNames(QString* defaultPrinter = nullptr);
    // The program that lists them ("lpstat" by default); process-wide, an
    // empty text restores the default.
    static void setPrinterListProgram(const QString& program);

private:
    QPointer<QWidget> accessory_;
    QPointer<QDialog> dialog_;
    QString documentFolder_;
};

} // namespace moldra
