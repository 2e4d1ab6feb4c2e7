// The camera module: QCamera into a picture drawn in the widget stack
// (VideoPicture), pictures through QImageCapture.
#include "platform/CameraBackend.h"
#include "platform/MediaBackend.h"
#include "platform/media/VideoPicture.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

namespace {

class QtCameraBackend final : public CameraBackend {
public:
    QtCameraBackend(QWidget* parent, const CameraCallbacks& callbacks)
        : camera(QMediaDevices::defaultVideoInput()), video(new VideoPicture(parent)) {
        video->setObjectName(QStringLiteral("cameraPreview"));
        session.setCamera(&camera);
        session.setImageCapture(&imageCapture);
        session.setVideoSink(video->videoSink());
        QObject::connect(&imageCapture, &QImageCapture::imageCaptured, video,
                         [callbacks](int, const QImage& picture) {
                             if (callbacks.captured) {
                                 callbacks.captured(picture);
                             }
                         });
        QObject::connect(&imageCapture, &QImageCapture::errorOccurred, video,
                         [callbacks](int, QImageCapture::Error, const QString& error) {
                             if (callbacks.failed) {
                                 callbacks.failed(error);
                             }
                         });
        QObject::connect(&camera, &QCamera::errorOccurred, video,
                         [callbacks](QCamera::Error, const QString& error) {
                             if (callbacks.failed) {
                                 callbacks.failed(error);
                             }
                         });
        camera.start();
    }

    ~QtCameraBackend() override {
        camera.stop();
        session.setVideoSink(nullptr);
    }

    // The preview is a child of the parent and goes with it.
    QWidget* preview() override { return video; }
    void capture() override { imageCapture.capture(); }

private:
    QCamera camera;
    QImageCapture imageCapture;
    QMediaCaptureSession session;
    VideoPicture* video;
};

bool hasCamera() {
    return !QMediaDevices::videoInputs().isEmpty();
}

CameraBackend* open(QWidget* parent, const CameraCallbacks& callbacks) {
    return hasCamera() ? new QtCameraBackend(parent, callbacks) : nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT const CameraOffer* quendra_cameraOffer() {
    chooseMediaBackend();
    static const CameraOffer offer{hasCamera, open};
    return &offer;
}
