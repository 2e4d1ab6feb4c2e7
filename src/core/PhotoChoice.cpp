/*
 * Leads a form from the choice sheet to a stored picture pair through callbacks, without keeping
 * state between the steps. The picker functions tell their callback whether the camera took the
 * picture, and accept needs that same flag to decide about the album copy. Files are written only
 * in accept.
 */
#include "core/PhotoChoice.h"

#include "core/PhotoUpload.h"
#include "platform/AlertPresenter.h"
#include "platform/ImagePicker.h"
#include "platform/LoadRoad.h"

#include <QPointer>

namespace PhotoChoice {

void ask(QWidget* form, int sheetTag, const std::function<void()>& library,
         const std::function<void()>& camera) {
    const QPointer<QWidget> guard(form);
    AlertPresenter::show(form, QStringLiteral("请选择"), QString(),
                         {QStringLiteral("浏览照片"), QStringLiteral("本地拍照"), QStringLiteral("取消")},
                         sheetTag, [guard, library, camera](int index) {
                             // The guard turns null when the form is destroyed, and the callbacks
                             // may reach into that form.
                             if (!guard) {
                                 return;
                             }
                             // The index follows the button list: 0 is the library, 1 the camera,
                             // and 2, the cancel button, matches no branch.
                             if (index == 0) {
                                 library();
                             } else if (index == 1) {
                                 camera();
                             }
                         });
}

void fromLibrary(QWidget* form, const Picked& picked) {
    ImagePicker::pickFromLibrary(form, [picked](const QImage& picture) { picked(picture, false); });
}

void fromCamera(QWidget* form, const Picked& picked) {
    if (!ImagePicker::hasCamera()) {
        AlertPresenter::show(form, QString(), QStringLiteral("该设备不支持拍照功能"), {QStringLiteral("好")});
        return;
    }
    ImagePicker::takePhoto(form, [picked](const QImage& picture) { picked(picture, true); });
}

void accept(QWidget* form, const QImage& picture, bool fromCamera, const Accepted& accepted) {
    LoadRoad::start(
        form, QStringLiteral("photoChoice.pair"),
        [picture, fromCamera] {
            // The album copy's result is ignored, so its failure does not stop the pair from being
            // written.
            if (fromCamera) {
                PhotoUpload::saveToAlbum(picture);
            }
            return PhotoUpload::preparePair(picture);
        },
        [form, accepted](const QString& name) {
            if (name.isEmpty()) {
                AlertPresenter::tip(form, QStringLiteral("照片保存失败！"));
                return;
            }
            accepted(name);
        },
        LoadRoad::Shield::BusyLayer);
}

} // namespace PhotoChoice
