#pragma once

#include <QImage>
#include <QString>

// What a test tells the stand-in camera module (FakeCamera.cpp), which the
// image picker loads by name in place of the real camera. The test reaches this
// through the module's second entry point, kFakeCameraControlSymbol.
struct FakeCameraControl {
    bool present = false; // whether the system lists a camera
    // What the shutter brings: this picture, or, when it is null, the failure `error`.
    QImage picture;
    QString error = QStringLiteral("设备忙");
    int opened = 0;   // cameras opened so far
    int captures = 0; // shutter presses that reached the camera
    int closed = 0;   // cameras closed again
};

using FakeCameraControlEntry = FakeCameraControl* (*)();
inline constexpr char kFakeCameraControlSymbol[] = "quendra_fakeCameraControl";
