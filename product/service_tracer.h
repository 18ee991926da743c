// Where the autotrace service hands its document to the tracer.
#pragma once

#include <QString>

namespace moldra {

class DocumentTyphra;

// Traces the image just placed as the document's selection into the
// document's page (one "Autotrace" step). With no document it only answers
// whether it could. Answers an empty string when it traced (or could), else
// why it cannot.
QString startTracerOnDocument(DocumentTyphra* document);

} // namespace moldra
