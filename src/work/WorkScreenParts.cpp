#include "work/WorkScreenParts.h"

#include "platform/DialogPresentation.h"
#include "platform/ScreenTitle.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace WorkScreenParts {

namespace {
constexpr int kOffScreenX = 1024; // points: just past the right edge of the stage
constexpr int kHomeX = 285;       // points
constexpr int kHomeWidth = 300;   // points
} // namespace

QLabel* buildPage(QWidget* screen, int width, int height, const QString& title) {
    screen->resize(width, height);
    screen->setAutoFillBackground(true);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, Qt::white);
    screen->setPalette(colours);
    auto* band = new QLabel(title, screen);
    band->setObjectName(QStringLiteral("titleName"));
    band->setGeometry(0, 0, width, kTitleHeight);
    ScreenTitle::style(band);
    return band;
}

QPushButton* closeButton(QWidget* screen, const QString& text) {
    QPushButton* close = button(screen, text, 6, 5, 60, 34);
    close->setObjectName(QStringLiteral("canel"));
    return close;
}

QPushButton* button(QWidget* parent, const QString& text, int x, int y, int width, int height) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, height);
    return pushButton;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, height);
    return label;
}

void slideOut(QWidget* screen, int backTag) {
    slideOut(screen, siblingWithTag(screen, backTag));
}

void slideOut(QWidget* screen, QWidget* back) {
    if (back) {
        showDialogView(back, QRect(0, 0, kHomeWidth, screen->height()), kHomeX, -1);
    }
    showDialogView(screen, QRect(QPoint(0, 0), screen->size()), kOffScreenX, -1);
}

} // namespace WorkScreenParts
