/*
 * Builds one row of two buttons in which the column doubles as the tag, so the receiver of the
 * action can tell the kinds apart by the selected tag.
 */
#include "webexport/link_target_matrix.h"

#include "platform/matrix.h"

#include <utility>

namespace moldra {

Matrix* makeLinkTargetMatrix(QWidget* parent, Object* target, std::string action)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    auto* matrix = new Matrix(1, 2, prototype, parent);
    matrix->setObjectName(QStringLiteral("thisDocOrURLMatrix"));
    matrix->setCellSize(QSize(96, 24));
    matrix->setIntercellSpacing(QSize(2, 2));
    const char* titles[] = { "This Document", "Address" };
    for (int tag = 0; tag < 2; ++tag) {
        matrix->cellAtRowColumn(0, tag)->setTag(tag);
        matrix->cellAtRowColumn(0, tag)->setTitle(QString::fromLatin1(titles[tag]));
    }
    matrix->sizeToCells();
    // The fixed size is read after sizeToCells, so cell size and spacing must be set before.
    matrix->setFixedSize(matrix->size());
    matrix->setTargetAndAction(target, std::move(action));
    return matrix;
}

} // namespace moldra
