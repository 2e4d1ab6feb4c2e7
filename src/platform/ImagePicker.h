#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// Picking a picture for a record. The photo library is a file chooser; there is
// no camera on the machines this runs on, so hasCamera() is false and the forms
// say so. The chooser is not modal: `chosen` runs on the GUI thread once a file
// that decodes as a picture was chosen, and not at all when the user cancels,
// the file is no picture or `over` is gone meanwhile.
namespace ImagePicker {
bool hasCamera();
void pickFromLibrary(QWidget* over, std::function<void(const QImage&)> chosen);
// Tests hand in the file the chooser would return (an empty text restores the chooser).
void setChosenFileForTests(const QString& path);
} // namespace ImagePicker
