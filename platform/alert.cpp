/*
 * Runs a modal dialog built on the stack and turns its result code into an AlertReturn. Each
 * button ends the dialog with its own answer shifted by codeBase, and runAlert shifts it back
 * after exec, so both sides must use the same offset. The panel swallows Escape and makes reject
 * do nothing, which leaves a button's call to done as the user's way out.
 */
#include "platform/alert.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

namespace {

class AlertPanel : public QDialog {
public:
    AlertPanel(const QString& title, const QString& message)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("AlertPanel"));
        setWindowTitle(title);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("AlertTitle"));
        // QLabel by default guesses the format from the text, so a title with tags in it could be
        // shown as markup.
        titleLabel->setTextFormat(Qt::PlainText);
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        layout->addWidget(titleLabel);
        auto* messageLabel = new QLabel(message, this);
        messageLabel->setObjectName(QStringLiteral("AlertMessage"));
        messageLabel->setTextFormat(Qt::PlainText);
        messageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
        messageLabel->setWordWrap(true);
        layout->addWidget(messageLabel);
        buttons_ = new QHBoxLayout;
        // The stretch takes the spare width ahead of the buttons and keeps them at the right edge.
        buttons_->addStretch(1);
        layout->addLayout(buttons_);
    }

    // Buttons are added from the left: other, alternate, default.
    QPushButton* addButton(const QString& text, const char* name, int answer, bool isDefault)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Return from the default button.
        button->setAutoDefault(false);
        button->setDefault(isDefault);
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        buttons_->addWidget(button);
        return button;
    }

    // Only a button answers an alert.
    void reject() override { }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    QHBoxLayout* buttons_;
};

// QDialog::exec answers through an int; these keep our three answers apart
// from its own 0 and 1 (Rejected, Accepted).
constexpr int codeBase = 1000;

} // namespace

int runAlert(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton)
{
    AlertPanel panel(title, message);
    if (!otherButton.isEmpty())
        panel.addButton(otherButton, "AlertOtherButton", codeBase + AlertOtherReturn, false);
    if (!alternateButton.isEmpty())
        panel.addButton(alternateButton, "AlertAlternateButton", codeBase + AlertAlternateReturn, false);
    QPushButton* defaultOne = panel.addButton(defaultButton.isEmpty() ? QStringLiteral("OK") : defaultButton,
        "AlertDefaultButton", codeBase + AlertDefaultReturn, true);
    defaultOne->setFocus();
    const int code = panel.exec();
    // Undoes the offset: 1001 gives 1, 1000 gives 0 and 999 gives -1. Unshifted, the alternate
    // answer 0 would equal Rejected.
    if (code == codeBase + AlertDefaultReturn || code == codeBase + AlertAlternateReturn
        || code == codeBase + AlertOtherReturn)
        return code - codeBase;
    // Another code, such as the 0 left when the program hides the dialog, belongs to no button.
    return AlertErrorReturn;
}

} // namespace moldra
