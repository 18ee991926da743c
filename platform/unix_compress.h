// Data in the ".Z" format of the Unix compress program, through ncompress's
// `compress` run over pipes: no file is written on the way.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace moldra {

// The data compressed; none (and why in `error`) when compress cannot be run
// or fails.
std::optional<QByteArray> compressZ(const QByteArray& data, QString* error = nullptr);

// ".Z" data expanded; none when it is no such data, compress cannot be run,
// or the result would pass `maxBytes` (the program is stopped there).
std::optional<QByteArray> uncompressZ(const QByteArray& data, qint64 maxBytes, QString* error = nullptr);

} // namespace moldra
