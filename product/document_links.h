// The application's side of links between documents (document_links.cpp).
#pragma once

#include <QString>

namespace moldra {

// A document folder of this program (with its document file).
bool isMoldraDocumentFolder(const QString& path);
// Documents open in this program when a link shows its source; a source
// that is not open is read from its saved file.
void installDocumentLinkHooks();

} // namespace moldra
