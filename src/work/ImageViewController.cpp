/*
 * Closes the photo screen by passing the widget itself to removeView.
 */
#include "work/ImageViewController.h"

#include "platform/DialogPresentation.h"

ImageViewController::ImageViewController(QWidget* parent) : QWidget(parent) {}

void ImageViewController::canel() {
    removeView(this);
}
