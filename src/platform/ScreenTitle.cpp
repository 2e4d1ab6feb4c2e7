/*
 * Gives a title label its shared look; the style sheet set here replaces the label's previous one.
 */
#include "platform/ScreenTitle.h"

#include <QLabel>

void ScreenTitle::style(QLabel* title) {
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("background: #e4e9ef; border-bottom: 1px solid #c9d3de; color: #1c3f66; "
                       "font-size: 18px; font-weight: bold;"));
}
