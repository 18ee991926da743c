/*
 * Defines the logging categories once for the whole program; those given a level are silent below
 * it by default, the others start at debug, and logging rules can override either at run time.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcApp, "moldra.app")
Q_LOGGING_CATEGORY(lcDefaults, "moldra.defaults", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStrings, "moldra.strings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDocuments, "moldra.documents")
Q_LOGGING_CATEGORY(lcGraphics, "moldra.graphics")
Q_LOGGING_CATEGORY(lcGraphicFiles, "moldra.graphics.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCanvas, "moldra.canvas")
Q_LOGGING_CATEGORY(lcRender, "moldra.render")
Q_LOGGING_CATEGORY(lcInspectors, "moldra.inspectors")
Q_LOGGING_CATEGORY(lcPrint, "moldra.print")
Q_LOGGING_CATEGORY(lcTemplates, "moldra.templates", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTools, "moldra.tools", QtInfoMsg)
