#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QMimeData>

namespace moldra {

// The RTF the data holds, under either of RTF's MIME types; empty when it
// holds none or there is no data.
inline QByteArray rtfOfMimeData(const QMimeData* data)
{
    if (!data)
        return {};
    for (const char* type : { "text/rtf", "application/rtf" }) {
        if (data->hasFormat(QLatin1StringView(type)))
            return data->data(QLatin1StringView(type));
    }
    return {};
}

} // namespace moldra
