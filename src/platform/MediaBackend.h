#pragma once

#include <QByteArray>
#include <QtGlobal>

// Qt Multimedia picks its backend once per process, when it is first used. Of
// the two that Debian's Qt ships, the FFmpeg one plays (files and HTTP streams)
// with nothing more installed and without a display or a sound server; the
// GStreamer one needs plugin packages and fails without them. A choice made in
// the environment stands.
//
// A process makes the choice first thing, before it starts a thread: setting the
// environment while another thread reads it (the transfer library looks up its
// proxy settings there at every request) can crash the reader. The players call
// it again when they are made, which then only reads.
inline void chooseMediaBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
    }
}
