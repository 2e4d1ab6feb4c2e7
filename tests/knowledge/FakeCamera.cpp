// A camera module for tests: it offers what the real one offers, with a plain
// widget as the preview and pictures (or failures) the test chose beforehand.
#include "FakeCamera.h"

#include "platform/CameraBackend.h"

#include <QTimer>
#include <QWidget>

namespace {

FakeCameraControl control;

class FakeCameraBackend final : public CameraBackend {
public:
    FakeCameraBackend(QWidget* parent, CameraCallbacks callbacks)
        : view(new QWidget(parent)), answers(std::move(callbacks)) {
        view->setObjectName(QStringLiteral("fakeCameraPreview"));
        ++control.opened;
    }
    ~FakeCameraBackend() override { ++control.closed; }

    QWidget* preview() override { return view; }

    // The answer comes later, as a real capture's does.
    void capture() override {
        ++control.captures;
        const QImage picture = control.picture;
        const QString error = control.error;
        const CameraCallbacks callbacks = answers;
        QTimer::singleShot(0, view, [picture, error, callbacks] {
            if (!picture.isNull()) {
                callbacks.captured(picture);
            } else {
                callbacks.failed(error);
            }
        });
    }

private:
    QWidget* view;
    CameraCallbacks answers;
};

bool hasCamera() {
    return control.present;
}

CameraBackend* open(QWidget* parent, const CameraCallbacks& callbacks) {
    return control.present ? new FakeCameraBackend(parent, callbacks) : nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT const CameraOffer* quendra_cameraOffer() {
    static const CameraOffer offer{hasCamera, open};
    return &offer;
}

extern "C" Q_DECL_EXPORT FakeCameraControl* quendra_fakeCameraControl() {
    return &control;
}
