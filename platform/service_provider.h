// The provider side of services: what this program offers to the user's
// other programs, carried over the D-Bus session bus.
//
// The application declares its services (as a property list would): the
// message each answers, the types it takes and a user-data string of its
// own. Another program calls a service as a method of the object
// kServicesObjectPath, interface "<bus name>.Services", with one argument:
// its pasteboard, a dictionary of MIME type to data (D-Bus signature
// "a{say}"). The reply is empty when the service did its work, else a D-Bus
// error.
//
// Everything a caller sends is outside input: a call of another signature
// is refused, at most kMaxServiceTypes types and kMaxServiceBytes bytes in
// all are taken, and only the types the service declares reach its
// provider, on a fresh pasteboard of this process. The user data is always
// the declaration's, never the caller's. A call that arrives while another
// runs (a service may run the event loop) is refused as busy.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace moldra {

class Pasteboard;

namespace services {

struct ServiceDeclaration {
    // The method other programs call ("createTextBlock").
    QString message;
    // The title of the service for a services menu ("Moldra/New Text").
    QString menuItem;
    // The types the service takes (type names, platform/pasteboard.h), in
    // the order it prefers them.
    QStringList sendTypes;
    // Handed to the provider with every request.
    QString userData;
};

// What a provider answers.
struct ServiceAnswer {
    enum class Result {
        Done,
        // Nothing usable in the pasteboard: nothing was done.
        NoUsableData,
        // What the service needs is not in this program.
        NotAvailable,
    };
    Result result = Result::Done;
    // Said to the caller with an error.
    QString reason;

    static ServiceAnswer done() { return {}; }
    static ServiceAnswer noUsableData(const QString& reason) { return { Result::NoUsableData, reason }; }
    static ServiceAnswer notAvailable(const QString& reason) { return { Result::NotAvailable, reason }; }
};

// Runs the service `declaration.message` on the pasteboard.
using ServiceProvider = std::function<ServiceAnswer(
    const ServiceDeclaration& declaration, Pasteboard& pasteboard)>;

inline constexpr const char* kServicesObjectPath = "/Services";
inline constexpr int kMaxServiceTypes = 16;
inline constexpr qsizetype kMaxServiceBytes = qsizetype(32) * 1024 * 1024;

enum class Registration {
    Offered,
    // No session bus to offer them on.
    NoSessionBus,
    // Another process holds the bus name, or the bus refused the object.
    Refused,
};

// Offers the services under `busName` on the session bus, replacing what
// this process offered before. When they cannot be offered, one line is
// logged and nothing else happens: the program runs without them.
Registration registerServicesProvider(
    const QString& busName, std::vector<ServiceDeclaration> declarations, ServiceProvider provider);
// Withdraws them (the name is released).
void unregisterServicesProvider();
// Whether this process offers services now.
bool servicesOffered();
// The interface of the services under `busName`, and the names of its
// errors: "<interface>.Error.<name>".
QString servicesInterface(const QString& busName);

} // namespace services
} // namespace moldra
