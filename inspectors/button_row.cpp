/*
 * Builds a one-row matrix from a shared prototype cell, fits it to its cells, and has it send one
 * action to the target.
 */
#include "inspectors/button_row.h"

#include <QString>

namespace moldra {

Matrix* makeButtonRow(QWidget* parent, const char* name, std::initializer_list<const char*> titles, Object* target,
    const char* action, QSize cellSize, ButtonType type)
{
    ButtonCell prototype;
    prototype.setButtonType(type);
    prototype.setRefusesFirstResponder(true);
    auto* row = new Matrix(1, int(titles.size()), prototype, parent);
    row->setObjectName(QString::fromLatin1(name));
    row->setCellSize(cellSize);
    row->sizeToCells();
    int column = 0;
    for (const char* title : titles) {
        // Tag equals column, so three titles give tags 0, 1 and 2; reordering titles changes which
        // tag each one sends.
        row->cellAtRowColumn(0, column)->setTag(column);
        row->cellAtRowColumn(0, column)->setTitle(QString::fromUtf8(title));
        ++column;
    }
    row->setTargetAndAction(target, action);
    return row;
}

} // namespace moldra
