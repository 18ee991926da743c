/*
 * Keeps two process-wide lists of type names, added to without duplicates, and runs a provider for
 * a requestor. A run asks the requestor first, writes its selection to a pasteboard made for that
 * run, calls the provider and then reads back a result if there is one.
 */
#include "platform/services.h"

#include "platform/pasteboard.h"

namespace moldra::services {

namespace {

QStringList& sendTypes()
{
    static QStringList types;
    return types;
}

QStringList& returnTypes()
{
    static QStringList types;
    return types;
}

void addNew(QStringList& to, const QStringList& types)
{
    for (const QString& type : types)
        if (!to.contains(type))
            to.append(type);
}

} // namespace

void registerServicesMenuSendTypesReturnTypes(const QStringList& send, const QStringList& taken)
{
    addNew(sendTypes(), send);
    addNew(returnTypes(), taken);
}

const QStringList& registeredSendTypes()
{
    return sendTypes();
}

const QStringList& registeredReturnTypes()
{
    return returnTypes();
}

bool performService(ServicesRequestorRole& requestor, const QString& sendType, const QString& returnType,
    const std::function<bool(Pasteboard&)>& provider)
{
    if (!provider || !requestor.validRequestorForSendTypeReturnType(sendType, returnType))
        return false;
    std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    if (!sendType.isEmpty() && !requestor.writeSelectionToPasteboardTypes(*pasteboard, { sendType }))
        return false;
    // Counted after the selection is written, so a different count later means the provider wrote.
    // Without it, equal send and return types would hand the requestor its own selection back.
    const int sent = pasteboard->changeCount();
    if (!provider(*pasteboard))
        return false;
    if (returnType.isEmpty() || pasteboard->changeCount() == sent || !pasteboard->includesType(returnType))
        return true;
    return requestor.readSelectionFromPasteboard(*pasteboard);
}

} // namespace moldra::services
