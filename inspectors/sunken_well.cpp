/*
 * Paints a widget's background white and then its sunken frame, in that order because the fill
 * would cover a frame drawn earlier.
 */
#include "inspectors/sunken_well.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace moldra {

void paintSunkenWell(QWidget& widget, QPainter& painter)
{
    painter.fillRect(widget.rect(), Qt::white);
    QStyleOptionFrame bezel;
    bezel.initFrom(&widget);
    bezel.lineWidth = 1;
    bezel.state |= QStyle::State_Sunken;
    widget.style()->drawPrimitive(QStyle::PE_Frame, &bezel, &painter, &widget);
}

} // namespace moldra
