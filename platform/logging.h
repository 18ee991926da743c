// The program's logging categories, one per area, declared here once. Every
// message goes through them (qCWarning(lcCanvas) << ...), never straight to
// stdout or stderr, so that QT_LOGGING_RULES turns an area on or off
// ("moldra.canvas.warning=false") and tests capture messages with a Qt
// message handler. (moldra-psd, a program without Qt, writes to its stderr.)
#pragma once

#include <QLoggingCategory>

// "moldra.app": the application shell: events and delayed performs, modal
// runs, cursors, launch, services, mail, progress windows.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// "moldra.defaults": the user defaults and their file (warnings and up).
Q_DECLARE_LOGGING_CATEGORY(lcDefaults)
// "moldra.strings": string tables (warnings and up).
Q_DECLARE_LOGGING_CATEGORY(lcStrings)
// "moldra.documents": reading, saving and reverting documents.
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
// "moldra.graphics": graphics and the PostScript they exchange.
Q_DECLARE_LOGGING_CATEGORY(lcGraphics)
// "moldra.graphics.files": what reading a graphic from a file mended
// (warnings and up).
Q_DECLARE_LOGGING_CATEGORY(lcGraphicFiles)
// "moldra.canvas": the page canvas: its cache, knobs.
Q_DECLARE_LOGGING_CATEGORY(lcCanvas)
// "moldra.render": rendering pages through the PostScript servers.
Q_DECLARE_LOGGING_CATEGORY(lcRender)
// "moldra.inspectors": the inspectors.
Q_DECLARE_LOGGING_CATEGORY(lcInspectors)
// "moldra.print": printing (what the spooler said).
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
// "moldra.templates": document templates (warnings and up).
Q_DECLARE_LOGGING_CATEGORY(lcTemplates)
// "moldra.tools": tool plug-ins (information and up).
Q_DECLARE_LOGGING_CATEGORY(lcTools)
