// Another program calling the services over the session bus, as the user's
// programs do:
//
//   service_caller <bus name> <method> [<MIME type> <file>]...
//       calls <method> of the services object with a pasteboard holding
//       each file's bytes as its type
//   service_caller <bus name> <method> --text <string>
//       calls it with one string argument in place of the pasteboard
//
// Prints "done" and ends with 0 when the service answered without error,
// else prints the error's name and message on two lines and ends with 1
// (2 when it could not call at all).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || arguments.size() % 2 == 0) {
        std::fprintf(stderr, "usage: service_caller <bus name> <method> [<type> <file>]...\n");
        return 2;
    }
    const QString busName = arguments.at(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "service_caller: no session bus\n");
        return 2;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        busName, QStringLiteral("/Services"), busName + QStringLiteral(".Services"), arguments.at(2));
    if (arguments.size() == 5 && arguments.at(3) == QLatin1String("--text")) {
        call << arguments.at(4);
    } else {
        QDBusArgument pasteboard;
        pasteboard.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QByteArray>());
        for (qsizetype i = 3; i + 1 < arguments.size(); i += 2) {
            QFile file(arguments.at(i + 1));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "service_caller: cannot read %s\n", qPrintable(arguments.at(i + 1)));
                return 2;
            }
            pasteboard.beginMapEntry();
            pasteboard << arguments.at(i) << file.readAll();
            pasteboard.endMapEntry();
        }
        pasteboard.endMap();
        call << QVariant::fromValue(pasteboard);
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, 60'000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::printf("%s\n%s\n", qPrintable(reply.errorName()), qPrintable(reply.errorMessage()));
        return 1;
    }
    std::printf("done\n");
    return 0;
}
