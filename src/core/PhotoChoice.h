#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// How a form with a photo gets it: the "请选择" sheet of the photo library and
// the camera, then the picture kept as the pair that is uploaded with the form.
namespace PhotoChoice {

using Picked = std::function<void(const QImage& picture, bool fromCamera)>;

// The sheet over `form`, tagged `sheetTag`: "浏览照片" runs `library`, "本地拍照"
// `camera`, "取消" nothing (neither runs once the form is gone).
void ask(QWidget* form, int sheetTag, const std::function<void()>& library,
         const std::function<void()>& camera);
void fromLibrary(QWidget* form, const Picked& picked);
// Without a camera the user is told so and nothing opens.
void fromCamera(QWidget* form, const Picked& picked);

// A picked picture: the camera's is also kept in the album, and the pair to
// upload is written. The pair's name, or an empty text after the
// "照片保存失败！" tip when it could not be written.
QString accept(QWidget* form, const QImage& picture, bool fromCamera);

} // namespace PhotoChoice
