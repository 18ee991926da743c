#include "product/service_tracer.h"

#include "webexport/tracer_control.h"

namespace moldra {

QString startTracerOnDocument(DocumentTyphra* document)
{
    // The tracer's panel needs the widget application; without one there is
    // nothing to trace with.
    TracerControl* tracer = TracerControl::instance();
    if (!tracer)
        return QStringLiteral("Tracing is not available.");
    if (!document)
        return {};
    return tracer->traceTIFFIn(document);
}

} // namespace moldra
