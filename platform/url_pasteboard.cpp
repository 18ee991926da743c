#include "platform/url_pasteboard.h"

#include "platform/pasteboard.h"
#include "platform/ps_encoding.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace moldra {

namespace {

// A title: one line, within the bound.
bool isSoundURLData(const QByteArray& data)
{
    return !data.isEmpty() && data.size() <= kMaxURLBytes && !data.contains('\0') && !data.contains('\n')
        && !data.contains('\r');
}

// An address: no control character at all (a tab or an escape in an address
// is damage, never part of it).
bool isSoundAddressData(const QByteArray& data)
{
    return isSoundURLData(data) && std::none_of(data.begin(), data.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// The types a browser puts the link's address and text in, the address on
// the first line and the text on the second.
const char* const netscapeURLType = "_NETSCAPE_URL"; // UTF-8
const char* const mozURLType = "text/x-moz-url"; // UTF-16

// The one web address of a browser's URL list; none for a list of local
// files, one of several addresses, or damaged data.
std::optional<QString> browserLinkAddress(const Pasteboard& pasteboard)
{
    const QString listType = QString::fromLatin1(kFilenamesPboardType);
    if (!pasteboard.includesType(listType))
        return std::nullopt;
    const QByteArray list = pasteboard.dataForType(listType);
    if (list.size() > kMaxURLBytes + 2)
        return std::nullopt;
    QByteArray address;
    for (QByteArray line : list.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!address.isEmpty())
            return std::nullopt;
        address = line;
    }
    if (!isSoundAddressData(address))
        return std::nullopt;
    const QString text = QString::fromUtf8(address);
    const QUrl url(text);
    if (!url.isValid() || url.scheme().isEmpty() || url.isLocalFile()
        || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

// The link's text a browser put beside the address; none when it names
// another address or is no single line.
std::optional<QString> browserLinkTitle(const Pasteboard& pasteboard, const QString& address)
{
    for (const char* type : { netscapeURLType, mozURLType }) {
        const QString name = QString::fromLatin1(type);
        if (!pasteboard.includesType(name))
            continue;
        const QByteArray data = pasteboard.dataForType(name);
        if (data.isEmpty() || data.size() > 4 * kMaxURLBytes)
            continue;
        const bool wide = type == mozURLType;
        if (wide && data.size() % 2 != 0)
            continue;
        QString text = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)
                            : QString::fromUtf8(data);
        text.remove(QChar(0xfeff));
        text.remove(QLatin1Char('\r'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() < 2 || lines[0] != address)
            continue;
        const QString title = lines[1];
        if (title.isEmpty() || title.contains(QChar(0)) || title.size() > kMaxURLBytes)
            continue;
        return title;
    }
    return std::nullopt;
}

} // namespace

bool writeURLToPasteboard(Pasteboard& pasteboard, const QString& address, const QString& title)
{
    const std::optional<QByteArray> addressData = encodeText(PSEncoding::NextStep, address);
    if (!addressData || !isSoundAddressData(*addressData))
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
    if (!pasteboard.includesType(addressType)) {
        const std::optional<QString> address = browserLinkAddress(pasteboard);
        if (!address)
            return std::nullopt;
        return PasteboardURL { *address, browserLinkTitle(pasteboard, *address) };
    }
    const QByteArray addressData = pasteboard.dataForType(addressType);
    if (!isSoundAddressData(addressData))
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

bool offersURL(const Pasteboard& pasteboard)
{
    return pasteboard.includesType(QString::fromLatin1(kURLPboardType))
        || pasteboard.includesType(QString::fromLatin1(kURLTitlePboardType))
        || browserLinkAddress(pasteboard).has_value();
}

QStringList urlDropTypes()
{
    return { QString::fromLatin1(kURLPboardType), QString::fromLatin1(kURLTitlePboardType) };
}

} // namespace moldra
