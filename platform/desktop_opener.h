// Handing a file, a folder or a web address to the desktop's opener
// ("xdg-open" of xdg-utils), which shows it with the program the user chose
// for its kind. The opener is started with the path or address as its one
// argument, never through a shell, and is not handed what it could run.
#pragma once

#include <QString>

namespace moldra {

// Opens the existing regular file or folder at `path`. Refused, with the
// reason in `error`: a missing path, a device, FIFO or socket, and a file
// the user may execute (the opener could run it rather than show it).
bool openPathWithDesktop(const QString& path, QString* error = nullptr);
// Opens a web address (http, https, ftp or mailto), handed over escaped;
// refused when it has
// another scheme, control characters, or is longer than kMaxDesktopAddress.
bool openAddressWithDesktop(const QString& address, QString* error = nullptr);

inline constexpr int kMaxDesktopAddress = 8192;

// The program started to open things; "xdg-open" unless set (tests set a
// recorder). An empty name restores the default.
QString desktopOpenerProgram();
void setDesktopOpenerProgram(const QString& program);

} // namespace moldra
