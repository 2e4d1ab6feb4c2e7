#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QVideoSink;
class QWidget;

// What the camera module offers ImagePicker. The module holds Qt Multimedia and
// is loaded on first use, so this interface is header-only and carries no Qt
// meta-object.
struct CameraCallbacks {
    // A picture was taken.
    std::function<void(const QImage& picture)> captured;
    // The camera or the capture failed.
    std::function<void(const QString& error)> failed;
};

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // The live preview, a child of the parent the backend was made with.
    virtual QWidget* preview() = 0;
    // Takes a picture; the answer comes through the callbacks.
    virtual void capture() = 0;
};

struct CameraOffer {
    // The system lists at least one camera.
    bool (*hasCamera)();
    // The default camera running into a preview under `parent`; null without a camera.
    CameraBackend* (*open)(QWidget* parent, const CameraCallbacks& callbacks);
};

// The module's entry point answers its offer.
using CameraOfferEntry = const CameraOffer* (*)();
inline constexpr char kCameraOfferSymbol[] = "quendra_cameraOffer";

// A second entry point, for tests of the preview on a machine without a camera: the same
// preview as `open` makes, fed by `feed` (handed the preview's sink) in place of the camera.
// The shutter then fails.
using CameraFeed = std::function<void(QVideoSink* sink)>;
using OpenFedCamera = CameraBackend* (*)(QWidget* parent, const CameraCallbacks& callbacks,
                                         const CameraFeed& feed);
inline constexpr char kOpenFedCameraSymbol[] = "quendra_openFedCamera";
