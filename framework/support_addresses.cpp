/*
 * Keeps the product's report addresses in one process-wide value and lets a user default override
 * the support e-mail.
 */
#include "framework/support_addresses.h"

#include "framework/defaults_helpers.h"

namespace moldra {

namespace {

SupportAddresses& installedAddresses()
{
    static SupportAddresses addresses;
    return addresses;
}

} // namespace

const SupportAddresses& supportAddresses()
{
    // A reference to the live value: later setSupportAddresses calls show through it.
    return installedAddresses();
}

void setSupportAddresses(const SupportAddresses& addresses)
{
    installedAddresses() = addresses;
}

QString supportEmailRecipient()
{
    const QString chosen = KNGetDefaultStringValue(QStringLiteral("SupportEmail"));
    return chosen.isEmpty() ? installedAddresses().email : chosen;
}

} // namespace moldra
