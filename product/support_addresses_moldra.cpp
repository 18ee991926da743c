/*
 * Fills a new SupportAddresses on each call: a general support email, a postal address with one
 * entry per line, and separate emails for problem and crash reports.
 */
#include "product/support_addresses_moldra.h"

namespace moldra {

SupportAddresses moldraSupportAddresses()
{
    SupportAddresses addresses;
    addresses.email = QStringLiteral("support@moldra.invalid");
    addresses.postalLines = {
        QStringLiteral("Moldra Support"),
        QStringLiteral("Post Office Box 46"),
        QStringLiteral("Example Town EX1 1AA"),
    };
    addresses.problemReportEmail = QStringLiteral("problems@moldra.invalid");
    addresses.crashReportEmail = QStringLiteral("bugs@moldra.invalid");
    return addresses;
}

} // namespace moldra
