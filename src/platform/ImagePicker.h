#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// Picking a picture for a record: from the photo library (a file chooser) or
// from the camera (a live preview with a shutter, through Qt Multimedia loaded
// on first use). Neither is modal: `chosen` / `taken` run on the GUI thread
// with the picture, and not at all when the user cancels, the file is no
// picture or `over` is gone meanwhile. A chosen file is read on a worker while
// the busy layer covers `over`.
namespace ImagePicker {

// The system lists a camera.
bool hasCamera();
// The chooser opens in the user's pictures folder (where a photo taken here is kept too), or in the
// home folder where there is none.
void pickFromLibrary(QWidget* over, std::function<void(const QImage&)> chosen);
QString libraryFolder();
// Shows the camera's preview over the window of `over`; "拍照" hands the picture
// to `taken` and closes it, "取消" only closes it. Nothing opens without a camera.
void takePhoto(QWidget* over, std::function<void(const QImage&)> taken);

// Tests hand in the file the chooser would return (an empty text restores the chooser).
void setChosenFileForTests(const QString& path);

} // namespace ImagePicker
