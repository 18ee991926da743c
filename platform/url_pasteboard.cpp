#include "platform/url_pasteboard.h"

#include "platform/pasteboard.h"
#include "platform/ps_encoding.h"

#include <QStringList>

namespace moldra {

namespace {

bool isSoundURLData(const QByteArray& data)
{
    return !data.isEmpty() && data.size() <= kMaxURLBytes && !data.contains('\0') && !data.contains('\n')
        && !data.contains('\r');
}

} // namespace

bool writeURLToPasteboard(Pasteboard& pasteboard, const QString& address, const QString& title)
{
    const std::optional<QByteArray> addressData = encodeText(PSEncoding::NextStep, address);
    if (!addressData || !isSoundURLData(*addressData))
        return false;
    const QByteArray titleData = encodeTextLossy(PSEncoding::NextStep, title);
    const bool withTitle = isSoundURLData(titleData);
    QStringList types { QString::fromLatin1(kURLPboardType) };
    if (withTitle)
        types << QString::fromLatin1(kURLTitlePboardType);
    if (!pasteboard.declareTypesOwner(types))
        return false;
    pasteboard.setDataForType(*addressData, types[0]);
    if (withTitle)
        pasteboard.setDataForType(titleData, types[1]);
    return true;
}

std::optional<PasteboardURL> readURLFromPasteboard(const Pasteboard& pasteboard)
{
    const QString addressType = QString::fromLatin1(kURLPboardType);
    if (!pasteboard.includesType(addressType))
        return std::nullopt;
    const QByteArray addressData = pasteboard.dataForType(addressType);
    if (!isSoundURLData(addressData))
        return std::nullopt;
    PasteboardURL url;
    url.address = decodeText(PSEncoding::NextStep, addressData);
    const QString titleType = QString::fromLatin1(kURLTitlePboardType);
    if (pasteboard.includesType(titleType)) {
        const QByteArray titleData = pasteboard.dataForType(titleType);
        if (isSoundURLData(titleData))
            url.title = decodeText(PSEncoding::NextStep, titleData);
    }
    return url;
}

QStringList urlDropTypes()
{
    return { QString::fromLatin1(kURLPboardType), QString::fromLatin1(kURLTitlePboardType) };
}

} // namespace moldra
