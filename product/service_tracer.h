// Where the autotrace service hands its document to the tracer.
#pragma once

#include <QString>

namespace moldra {

class DocumentTyphra;

// Traces the image just placed as the document's selection into the
// document's page (an "Autotrace" change), asking nobody anything. With no
// document it only answers whether it could. Answers an empty string when
// it placed paths (or could), else why not: then it placed nothing.
QString startTracerOnDocument(DocumentTyphra* document);

} // namespace moldra
