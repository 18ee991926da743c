// A small stand-in for the desktop's services: a provider (a command of this
// or another program) that takes the requestor's selection through a
// pasteboard and may hand something back the same way.
//
// It offers what a requestor needs: the types the application registers as
// what it can send and take back, the question a provider asks of the
// requestor (validRequestorForSendTypeReturnType), and one call that runs a
// provider for a requestor through a pasteboard of its own: the selection is
// written when a send type is given, the provider runs, and its result is
// read back when it declared the return type. There is no menu of services
// here; the application builds one from this where it offers services.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace moldra {

class Object;
class Pasteboard;

class ServicesRequestorRole {
public:
    virtual ~ServicesRequestorRole() = default;

    // The object that can send the selection as `sendType` and take back
    // `returnType` (either may be empty: nothing sent or nothing taken);
    // none when the requestor cannot.
    virtual Object* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType) = 0;
    // Writes the selection in (some of) the types; false when it wrote
    // nothing.
    virtual bool writeSelectionToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types) = 0;
    // Takes the provider's result.
    virtual bool readSelectionFromPasteboard(Pasteboard& pasteboard) = 0;
};

namespace services {

// The types the application's requestors can send and take back; each call
// adds to them.
void registerServicesMenuSendTypesReturnTypes(const QStringList& sendTypes, const QStringList& returnTypes);
const QStringList& registeredSendTypes();
const QStringList& registeredReturnTypes();

// The provider gets the requestor's selection (or an empty pasteboard for
// an empty send type) and answers whether it did its work; what it declared
// of `returnType` goes back to the requestor. Answers false, changing
// nothing, when the requestor refuses the types, the selection cannot be
// written or the provider fails.
bool performService(ServicesRequestorRole& requestor, const QString& sendType, const QString& returnType,
    const std::function<bool(Pasteboard& pasteboard)>& provider);

} // namespace services

} // namespace moldra
