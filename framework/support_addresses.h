// Where users send reports: settings of the product, which installs its own
// values at start-up (until then every address is empty). The user default
// "SupportEmail", when set and not empty, takes the place of the product's
// support e-mail address.
#pragma once

#include <QString>
#include <QStringList>

namespace moldra {

struct SupportAddresses {
    // Bug reports and suggestions are mailed here.
    QString email;
    // The lines of the postal address a printed report is sent to.
    QStringList postalLines;
    // Where the Windows build's problem report asks to be mailed.
    QString problemReportEmail;
    // The address the crash message names.
    QString crashReportEmail;
};

const SupportAddresses& supportAddresses();
void setSupportAddresses(const SupportAddresses& addresses);

// The recipient of a mailed report: "SupportEmail" when it is set and not
// empty, otherwise the product's support address.
QString supportEmailRecipient();

} // namespace moldra
