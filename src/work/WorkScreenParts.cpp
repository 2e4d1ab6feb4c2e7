/*
 * Makes the close button of the work-order screens and slides a closing screen out while the view
 * behind it comes back.
 */
#include "work/WorkScreenParts.h"

#include "platform/DialogPresentation.h"
#include "widgets/forms/FormParts.h"

#include <QPushButton>
#include <QWidget>

namespace WorkScreenParts {

namespace {
constexpr int kOffScreenX = 1024; // points: just past the right edge of the stage
constexpr int kHomeX = 285;       // points
constexpr int kHomeWidth = 300;   // points
} // namespace

QPushButton* closeButton(QWidget* screen, const QString& text) {
    QPushButton* close = FormParts::button(screen, text, 6, 5, 60, 34);
    close->setObjectName(QStringLiteral("canel"));
    return close;
}

void slideOut(QWidget* screen, int backTag) {
    slideOut(screen, siblingWithTag(screen, backTag));
}

void slideOut(QWidget* screen, QWidget* back) {
    // Without a view to bring back, as when no sibling has the tag, the screen still slides out.
    if (back) {
        showDialogView(back, QRect(0, 0, kHomeWidth, screen->height()), kHomeX, -1);
    }
    showDialogView(screen, QRect(QPoint(0, 0), screen->size()), kOffScreenX, -1);
}

} // namespace WorkScreenParts
