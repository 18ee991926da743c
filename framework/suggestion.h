// The bug-report and suggestion form: the user's name and company, the
// program's name and version, and the problem text, mailed to the support
// address or printed to be sent by post.
//
// For tests and code that drive the panel: its window is named "Suggestion";
// the fields are "NameField", "CompanyField", "AppNameField" and
// "VersionField", the problem text "ProblemText", the buttons "MailButton"
// and "PrintButton".
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>

class QLineEdit;
class QTextEdit;
class QWidget;

namespace moldra {

class Panel;
class PrintInfo;
class Window;

class Suggestion : public Object {
    MOLDRA_OBJECT(Suggestion)
public:
    Suggestion();
    ~Suggestion() override;

    // The one form, with its panel built on first use; never destroyed.
    static std::shared_ptr<Suggestion> new_();

    // Builds the panel "Suggestion". False without a QApplication.
    bool loadNib();

    // Shows the version and the program's name afresh, selects the whole
    // problem text and brings the panel to the front as the key window.
    void orderFront(Object* sender);
    // Mail and Print: the message with the line
    // "Additional operating system/hardware info:" goes out.
    void emailSuggestion(Object* sender);
    void printSuggestion(Object* sender);

    // The field block: for printing "Mail this to:", an empty line, the
    // postal lines each after two tabs and two empty lines; for mailing one
    // line break. Then "Name       ", "Company    ", "App Name   " and
    // "Version #  " each with its field's text and a line break, and one
    // more line break.
    QString getMessage(bool forPrinting) const;
    // The whole message (the problem text and two line breaks when there is
    // any, the field block, `text` and a line break) mailed or printed.
    // Only when it went out is the problem text emptied and the panel
    // closed: a failed or cancelled attempt keeps the report. Answers
    // whether it went out.
    bool subprocessOutput(const QString& text);
    // Mails the message to supportEmailRecipient() with the subject
    // "<program name> <version>".
    bool nextMail(const QString& message);
    // Prints the message through the print panel (printer or PostScript
    // file) with margins of 36 points; a failure shows the "Print" alert.
    bool reallyPrintSuggestion(const QString& message);

    // Outlets; the panel owns the controls, the form owns its panel.
    QLineEdit* nameCell() const { return nameCell_; }
    QLineEdit* companyCell() const { return companyCell_; }
    QLineEdit* appNameCell() const { return appNameCell_; }
    QLineEdit* versionCell() const { return versionCell_; }
    QTextEdit* problemScrollText() const { return problemScrollText_; }
    Window* window() const;
    bool isSnailMail() const { return isSnailMail_; }

private:
    QLineEdit* nameCell_ = nullptr;
    QWidget* okRevertMatrix_ = nullptr;
    QLineEdit* versionCell_ = nullptr;
    QLineEdit* companyCell_ = nullptr;
    QLineEdit* appNameCell_ = nullptr;
    QTextEdit* problemScrollText_ = nullptr;
    std::unique_ptr<Panel> window_;
    std::shared_ptr<PrintInfo> printInfo_;
    bool isSnailMail_ = false;
};

} // namespace moldra
