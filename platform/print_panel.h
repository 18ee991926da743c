// The print panel: where a job goes (the printer, through the spooler, or a
// PostScript file) and an accessory view of the program's own, run modally.
//
// For tests and code that drive a running panel: the panel is the
// application's active modal widget, a dialog named "PrintPanel" with the
// radio buttons "PrintToPrinterButton" and "PrintToFileButton", the path
// field "PrintFileEdit", and the buttons "PrintButton" and
// "PrintCancelButton". Print stays disabled while printing to a file with no
// path typed.
#pragma once

#include "platform/file_panels.h"

#include <QDialog>
#include <QPointer>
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

private:
    QPointer<QWidget> accessory_;
    QPointer<QDialog> dialog_;
};

} // namespace moldra
