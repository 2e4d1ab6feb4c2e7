// The camera module: QCamera into a picture drawn in the widget stack
// (VideoPicture), pictures through QImageCapture.
#include "platform/CameraBackend.h"
#include "platform/MediaBackend.h"
#include "platform/media/VideoPicture.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include <memory>

namespace {

// Runs in one of two modes fixed at construction: a live camera wired through a capture session,
// or a feed that writes frames straight into the preview's sink. Callers reach it through the two
// exported functions at the end, one handing out a table of plain functions, the other building a
// fed instance. Pictures and errors come back through the callbacks; in fed mode the camera
// objects stay null, which the other methods test for.
class QtCameraBackend final : public CameraBackend {
public:
    // Without a feed, the system's default camera runs into the preview; with one, the feed
    // gives the preview its frames.
    QtCameraBackend(QWidget* parent, const CameraCallbacks& callbacks, const CameraFeed& feed = {})
        : answers(callbacks), video(new VideoPicture(parent)) {
        video->setObjectName(QStringLiteral("cameraPreview"));
        if (feed) {
            feed(video->videoSink());
            return;
        }
        camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        imageCapture = std::make_unique<QImageCapture>();
        session = std::make_unique<QMediaCaptureSession>();
        session->setCamera(camera.get());
        session->setImageCapture(imageCapture.get());
        session->setVideoSink(video->videoSink());
        // With the preview as context, the connection ends when that widget is destroyed; the
        // lambda holds its own copy of the callbacks and so never touches this object.
        QObject::connect(imageCapture.get(), &QImageCapture::imageCaptured, video,
                         [callbacks](int, const QImage& picture) {
                             if (callbacks.captured) {
                                 callbacks.captured(picture);
                             }
                         });
        QObject::connect(imageCapture.get(), &QImageCapture::errorOccurred, video,
                         [callbacks](int, QImageCapture::Error, const QString& error) {
                             if (callbacks.failed) {
                                 callbacks.failed(error);
                             }
                         });
        QObject::connect(camera.get(), &QCamera::errorOccurred, video,
                         [callbacks](QCamera::Error, const QString& error) {
                             if (callbacks.failed) {
                                 callbacks.failed(error);
                             }
                         });
        // Started last, so an error raised while starting already finds its handler connected.
        camera->start();
    }

    ~QtCameraBackend() override {
        if (camera) {
            camera->stop();
            // The sink belongs to the preview, which outlives this object, so the session lets go
            // of it first.
            session->setVideoSink(nullptr);
        }
    }

    // The preview is a child of the parent and goes with it.
    QWidget* preview() override { return video; }
    void capture() override {
        if (imageCapture) {
            imageCapture->capture();
        } else if (answers.failed) {
            answers.failed(QStringLiteral("no camera"));
        }
    }

private:
    CameraCallbacks answers;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QImageCapture> imageCapture;
    // Declared after the camera and the image capture, hence destroyed before them, while both
    // still exist.
    std::unique_ptr<QMediaCaptureSession> session;
    VideoPicture* video;
};

bool hasCamera() {
    return !QMediaDevices::videoInputs().isEmpty();
}

CameraBackend* open(QWidget* parent, const CameraCallbacks& callbacks) {
    // Asks for devices anew on each call, so null comes back if the last camera has gone since an
    // earlier check.
    return hasCamera() ? new QtCameraBackend(parent, callbacks) : nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT const CameraOffer* quendra_cameraOffer() {
    // Comes before the table is handed out, and so before any device query made through it.
    chooseMediaBackend();
    static const CameraOffer offer{hasCamera, open};
    return &offer;
}

extern "C" Q_DECL_EXPORT CameraBackend*
quendra_openFedCamera(QWidget* parent, const CameraCallbacks& callbacks, const CameraFeed& feed) {
    return new QtCameraBackend(parent, callbacks, feed);
}
