#include "product/service_tracer.h"

namespace moldra {

QString startTracerOnDocument(DocumentTyphra*)
{
    // The program has no tracer yet: the service answers this to its caller
    // and changes nothing.
    return QStringLiteral("Tracing is not available.");
}

} // namespace moldra
