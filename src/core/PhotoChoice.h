#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// How a form with a photo gets it: the "请选择" sheet of the photo library and
// the camera, then the picture kept as the pair that is uploaded with the form.
// Pictures are read, encoded and copied on a worker, never on the GUI thread.
namespace PhotoChoice {

using Picked = std::function<void(const QImage& picture, bool fromCamera)>;

// The sheet over `form`, tagged `sheetTag`: "浏览照片" runs `library`, "本地拍照"
// `camera`, "取消" nothing (neither runs once the form is gone).
void ask(QWidget* form, int sheetTag, const std::function<void()>& library,
         const std::function<void()>& camera);
void fromLibrary(QWidget* form, const Picked& picked);
// Without a camera the user is told so and nothing opens.
void fromCamera(QWidget* form, const Picked& picked);

using Accepted = std::function<void(const QString& pairName)>;

// A picked picture: the camera's is also kept in the album, and the pair to
// upload is written, on a worker while the busy layer covers `form`. Then, on
// the GUI thread, `accepted` runs with the pair's name, or the "照片保存失败！"
// tip shows when the pair could not be written; neither once the form is gone.
void accept(QWidget* form, const QImage& picture, bool fromCamera, const Accepted& accepted);

} // namespace PhotoChoice
