#include "framework/support_addresses.h"

#include "framework/defaults_helpers.h"

namespace moldra {

namespace {

SupportAddresses& installed()
{
    static SupportAddresses addresses;
    return addresses;
}

} // namespace

const SupportAddresses& supportAddresses()
{
    return installed();
}

void setSupportAddresses(const SupportAddresses& addresses)
{
    installed() = addresses;
}

QString supportEmailRecipient()
{
    const QString chosen = KNGetDefaultStringValue(QStringLiteral("SupportEmail"));
    return chosen.isEmpty() ? installed().email : chosen;
}

} // namespace moldra
