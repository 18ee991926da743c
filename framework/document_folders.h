// What lies beside a saved document: its backup ("name~.moldra"), the hidden
// folder a save writes the new document into (".name.moldra.~moldra-new-
// XXXXXX"), the hidden folder an old backup is put aside into while a save
// swaps (".name~.moldra.~moldra-old-XXXXXX"), and temporary archives
// (".document.moldra.~moldra-tmp-XXXXXX" inside the folder, the same with the
// document's name beside a plain file): the marked names of files.h, which
// nobody types. Saving makes these and removes them; a save that was killed
// leaves them, and the next save of the document removes them. Opening a
// document whose folder is missing looks among them for what the
// interrupted save left.
#pragma once

#include <QString>
#include <QStringList>

namespace moldra::documentFolders {

// name.moldra -> name~.moldra, beside it.
QString backupPathFor(const QString& document);
// Templates for mkdtemp, beside the document and beside its backup.
QString newFolderTemplate(const QString& document);
QString asideFolderTemplate(const QString& document);

// Everything of the above that an earlier save of `document` left (inside
// its backup too, which was its folder before): only marked names, only
// files and folders of this user's, never a link, and a folder only while
// it holds nothing but what the save put there.
QStringList leftoversOf(const QString& document);
void removeLeftoversOf(const QString& document);

// What a person keeps in the document folder beside the archive (every
// entry but the archive and the save's marked temporaries), put into the
// new folder `fresh` of a save: files as hard links (a copy where no link
// can be made), folders made anew with their contents, links as links. The
// old folder keeps all of it. 0, or the error that stopped it.
int carryKeptFiles(const QString& document, const QString& fresh);

// For a document folder that is missing: the newest hidden new folder that
// holds an archive, else the backup when it holds one; empty when neither.
QString interruptedSaveOf(const QString& document);

} // namespace moldra::documentFolders
