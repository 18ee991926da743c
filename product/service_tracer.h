// Where the autotrace service hands its document to the tracer.
#pragma once

#include <QString>

namespace moldra {

class DocumentTyphra;

// Starts the tracer on the image just placed as the document's selection.
// With no document it only answers whether it could. Answers an empty
// string when it started (or could), else why it cannot ("Tracing is not
// available." while the program has no tracer).
QString startTracerOnDocument(DocumentTyphra* document);

} // namespace moldra
