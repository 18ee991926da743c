// The pictures of a document as it opens: every bitmap of every page (its
// graphics' and its background picture's) is decoded within the budget of
// decoded pictures (platform/image_budget.h), the pictures that fit side by
// side, so that the page draws at once and the user hears which did not
// fit. Those show as placeholders; their bytes stay
// in the document and are saved unchanged.
#pragma once

#include "platform/object.h"

#include <QString>

#include <vector>

namespace moldra {

struct PicturesNotDecoded {
    int count = 0;
    // Why the first of them was not decoded.
    QString reason;
};

PicturesNotDecoded decodePicturesOfPages(const std::vector<ObjectPtr>& pages);

// The message that tells the user, naming the document; empty when every
// picture was decoded.
QString picturesNotDecodedMessage(const QString& documentName, const PicturesNotDecoded& missing);

} // namespace moldra
