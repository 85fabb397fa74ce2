/*
 * Paints a bevel in the palette's Dark and Light colours, as a sunken box outline or as a pair of
 * lines along the bottom edge.
 */
#include "framework/forms/Bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent, TBevelShape shape) : TGraphicWidget(parent), shape_(shape) {}

void TBevel::paintEvent(QPaintEvent*) {
    // Sunken: the shadow above and left, the light below and right.
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int right = width() - 1, bottom = height() - 1;
    if (shape_ == bsBottomLine) {
        painter.setPen(shadow);
        // The dark line lies one pixel above the light one: with height 10 they fall at y 8 and 9.
        painter.drawLine(0, bottom - 1, right, bottom - 1);
        painter.setPen(light);
        painter.drawLine(0, bottom, right, bottom);
        return;
    }
    painter.setPen(shadow);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(light);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}
