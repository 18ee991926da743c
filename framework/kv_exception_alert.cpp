#include "framework/kv_exception_alert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace moldra {

bool runExceptionAlert(const QString& title, const QString& message, const QString& button)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    QMessageBox box;
    box.setWindowTitle(title);
    // The message names a mail address in angle brackets: plain text, never
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    QPushButton* goOn = box.addButton(button, QMessageBox::AcceptRole);
    QPushButton* exitButton = box.addButton(QStringLiteral("Exit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    // Escape must not end the program.
    box.setEscapeButton(goOn);
    box.exec();
    return box.clickedButton() == exitButton;
}

} // namespace moldra
