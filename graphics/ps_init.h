// The procedure set every graphic draws with: shapes, arrows, round boxes,
// flips, text along a path and one-letter operator aliases. It has to be
// defined in a context before any drawing function writes into it.
#pragma once

#include <QByteArray>

namespace moldra {

// Writes the whole procedure set into the current PostScript context in one
// write. Sending it again redefines the same names with the same values.
// Does nothing when no context is current.
void PSInit();

// The procedure set's text, for contexts that keep it as a prologue of their
// own (the PostScript server's, a print job's).
const QByteArray& PSProcedureSetText();

} // namespace moldra
