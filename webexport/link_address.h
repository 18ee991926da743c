// Link addresses as exported pages may hold them. A page links to web, mail
// and file-transfer addresses (http, https, mailto, ftp), to files and
// places by relative addresses and fragments. An address a browser would
// run or show as a document of its own (javascript:, data:, vbscript:, any
// other scheme) is refused where a link is made and never exported; one
// found in a document made elsewhere is named in the export's alert.
//
// A file of the user's that a link names (an HTML file dropped on a graphic
// or on words) is kept by its file: address and written relative to the
// folder the pages go to, at each export: the pages may be written anywhere.
#pragma once

#include <QString>

namespace moldra {

class DocumentTyphra;
class HTMLRecord;

// The scheme of the address as a browser reads it, in lower case: the
// letters before the first ":" once spaces and controls around it and tabs
// and line breaks in it are dropped. Empty for a relative address, a
// fragment or a "//host" address.
QString addressScheme(const QString& address);
// A relative address, a fragment, or one of http, https, mailto, ftp and
// file.
bool isPermittedLinkAddress(const QString& address);
// Tells the user that the address cannot be a link.
void alertRefusedAddress(const QString& address);
// The address a link to a file of the user's is kept by.
QString fileLinkAddress(const QString& path);

// A link as an export writes it: the address, or nothing and why.
struct ExportedLink {
    QString href;
    // Why the link is not written ("it links to page 5, which the document
    // does not have"); empty when it is written or there is none.
    QString problem;
};
// A stored address written into pages in `folder`: a file: address
// relative to the folder, a permitted address as it is.
ExportedLink exportedAddress(const QString& address, const QString& folder);
// The link of a graphic's record: a page of the document (its file, or its
// anchor in one file) when the document has that page, else its address.
ExportedLink exportedLinkOf(const HTMLRecord& record, const DocumentTyphra* document, const QString& folder);
// The link text of words ("LOCAL <page>" or an address).
ExportedLink exportedTextLink(const QString& link, const DocumentTyphra* document, const QString& folder);

} // namespace moldra
