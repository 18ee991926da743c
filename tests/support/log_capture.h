// Keeps the messages logged while it lives (through Qt's logging), with
// their categories, instead of printing them.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace moldra::test {

// Qt's message handler is a plain function with no user data, so the handler reaches the living
// capture through one static pointer, which the constructor sets and the destructor clears before
// putting the earlier handler back.
class LogCapture {
public:
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::keep)) { current() = this; }
    ~LogCapture()
    {
        current() = nullptr;
        qInstallMessageHandler(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages;
    QStringList categories;

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (LogCapture* capture = current()) {
            capture->messages.append(text);
            // A null category is stored as an empty string, so both lists grow together and an
            // index means the same message in each.
            capture->categories.append(QString::fromLatin1(context.category ? context.category : ""));
        }
    }

    QtMessageHandler previous_;
};

} // namespace moldra::test
