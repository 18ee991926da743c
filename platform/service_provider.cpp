/*
 * Offers an application's services on the D-Bus session bus and answers the calls that come in. A
 * call is matched to a declaration by its member name, its dictionary of MIME types is read under
 * limits, and the types the service takes go into a fresh pasteboard that is passed to the
 * provider. The provider's outcome, or the first check that fails, decides the reply. One offer at
 * a time is held in a static, which owns the object registered on the bus.
 */
#include "platform/service_provider.h"

#include "platform/logging.h"
#include "platform/pasteboard.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QScopeGuard>

#include <memory>
#include <utility>

namespace moldra::services {

namespace {

// A dictionary from string to byte array; both the argument check and the introspection text use
// it, so what is announced is what is accepted.
constexpr const char* pasteboardSignature = "a{say}";
// Longer type names are no type of ours.
constexpr qsizetype longestTypeName = 255;

QString errorName(const QString& interface, const char* name)
{
    return interface + QStringLiteral(".Error.") + QString::fromLatin1(name);
}

// The types a request carries, read under the limits; none with the D-Bus
// error when the request breaks them.
struct Request {
    // The two lists run in parallel: data.at(i) belongs to types.at(i).
    QStringList types;
    QList<QByteArray> data;
    // Empty when the request was read; this is what the caller tests for success.
    QString errorName;
    QString error;
};

Request readPasteboardArgument(const QDBusMessage& message)
{
    Request request;
    // Drops the entries read so far, so a refused request never carries part of its data.
    const auto refuse = [&request](const char* name, const QString& error) {
        request.types.clear();
        request.data.clear();
        request.errorName = QString::fromLatin1(name);
        request.error = error;
        return request;
    };
    // Checked before anything is unpacked, since the loop below reads each entry as a string and a
    // byte array without looking at its type.
    if (message.signature() != QLatin1String(pasteboardSignature) || message.arguments().size() != 1)
        return refuse("org.freedesktop.DBus.Error.InvalidArgs",
            QStringLiteral("A service takes one pasteboard: a dictionary of MIME type to data (a{say})."));
    const QVariant argument = message.arguments().constFirst();
    if (!argument.canConvert<QDBusArgument>())
        return refuse("org.freedesktop.DBus.Error.InvalidArgs", QStringLiteral("The pasteboard cannot be read."));
    const QDBusArgument map = argument.value<QDBusArgument>();
    qsizetype bytes = 0;
    int entries = 0;
    QString exceeded;
    // Every container opened is closed again, also when the request breaks
    // a limit: a reader left inside the map keeps the whole message alive,
    // and the bus connection stops reading once the messages it delivered
    // and that are still alive pass its own limit (63 MiB), for good.
    map.beginMap();
    while (!map.atEnd()) {
        // Counts the entries as sent, so the duplicates and empty ones skipped further down use up
        // the limit too.
        if (++entries > kMaxServiceTypes) {
            exceeded = QStringLiteral("A pasteboard holds at most %1 types.").arg(kMaxServiceTypes);
            break;
        }
        QString type;
        QByteArray data;
        map.beginMapEntry();
        map >> type >> data;
        map.endMapEntry();
        // Added before the entry is judged, so skipped data weighs in as well. The total may equal
        // kMaxServiceBytes; one byte more refuses the whole request.
        bytes += data.size();
        if (bytes > kMaxServiceBytes) {
            exceeded = QStringLiteral("A pasteboard holds at most %1 bytes.").arg(kMaxServiceBytes);
            break;
        }
        // The first entry of a type counts; empty data is no data.
        if (type.isEmpty() || type.size() > longestTypeName || data.isEmpty() || request.types.contains(type))
            continue;
        request.types.append(type);
        request.data.append(std::move(data));
    }
    map.endMap();
    if (!exceeded.isEmpty())
        return refuse("org.freedesktop.DBus.Error.LimitsExceeded", exceeded);
    return request;
}

// The object on the bus. It is virtual because its methods come from the declarations at run time,
// so Qt cannot find them as slots and passes each call to handleMessage. Returning false there
// leaves the message to Qt; returning true means a reply has been sent.
class ServicesObject : public QDBusVirtualObject {
public:
    ServicesObject(QString interface, std::vector<ServiceDeclaration> declarations, ServiceProvider provider)
        : interface_(std::move(interface))
        , declarations_(std::move(declarations))
        , provider_(std::move(provider))
    {
    }

    QString introspect(const QString&) const override
    {
        QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(interface_);
        for (const ServiceDeclaration& declaration : declarations_)
            xml += QStringLiteral("  <method name=\"%1\">\n"
                                  "    <arg name=\"pasteboard\" type=\"%2\" direction=\"in\"/>\n"
                                  "  </method>\n")
                       .arg(declaration.message, QString::fromLatin1(pasteboardSignature));
        return xml + QStringLiteral("</interface>\n");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // Introspection and the bus's own interfaces are Qt's to answer.
        if (!message.interface().isEmpty() && message.interface() != interface_)
            return false;
        const ServiceDeclaration* declaration = declarationOf(message.member());
        if (!declaration) {
            // D-Bus lets a caller leave the interface out, so an unknown member may still be meant
            // for one of Qt's interfaces. Only a call that names this interface gets the error
            // from here.
            if (message.interface().isEmpty())
                return false;
            connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                QStringLiteral("No service \"%1\".").arg(message.member())));
            return true;
        }
        try {
            // The reply is complete before it is sent, so an exception from the provider leaves
            // the call unanswered and the handler below can send the one error reply.
            connection.send(answer(*declaration, message));
        } catch (...) {
            // The caller learns at once that nothing came of its request;
            // the exception goes on to the application's handler.
            connection.send(message.createErrorReply(errorName(interface_, "Failed"),
                QStringLiteral("The service \"%1\" failed.").arg(declaration->message)));
            throw;
        }
        return true;
    }

private:
    // The pointer stays valid because declarations_ does not change after construction.
    const ServiceDeclaration* declarationOf(const QString& member) const
    {
        for (const ServiceDeclaration& declaration : declarations_)
            if (declaration.message == member)
                return &declaration;
        return nullptr;
    }

    // Checks the request first, then the types, then whether another request is running, and
    // builds a pasteboard only once all three pass. A request without usable types is therefore
    // told so even while the service is busy.
    QDBusMessage answer(const ServiceDeclaration& declaration, const QDBusMessage& message)
    {
        const Request request = readPasteboardArgument(message);
        if (!request.errorName.isEmpty())
            return message.createErrorReply(request.errorName, request.error);
        // Only the types the service takes, in the order it prefers them.
        QStringList types;
        QList<QByteArray> data;
        // The outer loop runs over the service's types, so its order wins: for a service taking A
        // then B, a request holding B then A yields A, B. When two MIME types map to the same
        // type, the first one in the request is used.
        for (const QString& wanted : declaration.sendTypes) {
            for (qsizetype i = 0; i < request.types.size(); ++i) {
                if (pasteboardTypeForMimeType(request.types.at(i)) == wanted && !types.contains(wanted)) {
                    types.append(wanted);
                    data.append(request.data.at(i));
                }
            }
        }
        if (types.isEmpty())
            return message.createErrorReply(errorName(interface_, "NoUsableData"),
                QStringLiteral("The pasteboard holds none of the types \"%1\" takes.").arg(declaration.message));
        // A provider that runs an event loop of its own can let a second call in before the first
        // is answered; that call is turned away here.
        if (busy_)
            return message.createErrorReply(errorName(interface_, "Busy"),
                QStringLiteral("Another service request is being answered."));

        std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
        pasteboard->declareTypesOwner(types);
        for (qsizetype i = 0; i < types.size(); ++i)
            pasteboard->setDataForType(data.at(i), types.at(i));
        busy_ = true;
        // Cleared however the provider returns: a provider that throws must
        // not leave every later request refused as busy.
        const auto notBusy = qScopeGuard([this] { busy_ = false; });
        // The pasteboard is destroyed when this function returns, so a provider must not keep the
        // reference beyond its call.
        const ServiceAnswer outcome = provider_(declaration, *pasteboard);
        switch (outcome.result) {
        case ServiceAnswer::Result::Done:
            return message.createReply();
        case ServiceAnswer::Result::NoUsableData:
            return message.createErrorReply(errorName(interface_, "NoUsableData"), outcome.reason);
        case ServiceAnswer::Result::NotAvailable:
            return message.createErrorReply(errorName(interface_, "NotAvailable"), outcome.reason);
        }
        return message.createReply();
    }

    QString interface_;
    std::vector<ServiceDeclaration> declarations_;
    ServiceProvider provider_;
    bool busy_ = false;
};

// What is needed to withdraw the services again: the name to release and the object, which Qt does
// not take over when it is registered.
struct Offer {
    QString busName;
    std::unique_ptr<ServicesObject> object;
};

std::unique_ptr<Offer>& currentOffer()
{
    // Null while nothing is offered; filled only after both the object and the name are
    // registered.
    static std::unique_ptr<Offer> offer;
    return offer;
}

} // namespace

QString servicesInterface(const QString& busName)
{
    return busName + QStringLiteral(".Services");
}

Registration registerServicesProvider(
    const QString& busName, std::vector<ServiceDeclaration> declarations, ServiceProvider provider)
{
    // The earlier offer goes first, as both use the same object path. If the new registration then
    // fails, nothing is offered any more.
    unregisterServicesProvider();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcApp, "Services are not offered: no session bus (%s)", qUtf8Printable(bus.lastError().message()));
        return Registration::NoSessionBus;
    }
    auto offer = std::make_unique<Offer>();
    offer->busName = busName;
    offer->object = std::make_unique<ServicesObject>(servicesInterface(busName), std::move(declarations), std::move(provider));
    const QString path = QString::fromLatin1(kServicesObjectPath);
    // The object is in place before the name is claimed, so a caller that sees the name appear
    // already finds the services. SingleNode covers this path only, not those below it.
    if (!bus.registerVirtualObject(path, offer->object.get(), QDBusConnection::SingleNode)) {
        qCInfo(lcApp, "Services are not offered: the session bus refused the object %s", qUtf8Printable(path));
        return Registration::Refused;
    }
    if (!bus.registerService(busName)) {
        // The offer is destroyed on return, so the bus must let go of the object first.
        bus.unregisterObject(path);
        qCInfo(lcApp, "Services are not offered: the name %s is taken on the session bus", qUtf8Printable(busName));
        return Registration::Refused;
    }
    currentOffer() = std::move(offer);
    return Registration::Offered;
}

void unregisterServicesProvider()
{
    std::unique_ptr<Offer>& offer = currentOffer();
    if (!offer)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The reverse of registering: the name goes first so that new callers stop finding it, then
    // the path, and the object is deleted only once the bus no longer refers to it.
    bus.unregisterService(offer->busName);
    bus.unregisterObject(QString::fromLatin1(kServicesObjectPath));
    offer.reset();
}

bool servicesOffered()
{
    // Answers from the stored offer without asking the bus.
    return currentOffer() != nullptr;
}

} // namespace moldra::services
