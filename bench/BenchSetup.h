#pragma once

// What every bench process does around its own measurement: settings in a folder
// of its own, no window system unless one is asked for, the application's names
// and the sample server the application is pointed at.
#include "FakeServer.h"

#include "platform/MediaBackend.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

// Before the application object exists.
inline void prepareBenchProcess(const QTemporaryDir& home) {
    chooseMediaBackend(); // as the application does, before any thread
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// After it: the names the settings store files its values under.
inline void nameBenchApplication() {
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));
}

// Starts the sample server and points the business requests and the reachability
// check at it; false, with a message, when it cannot start. It sets variables in the
// environment, so it comes before any thread that reads the environment (the font
// thread): a variable added while another thread reads them can crash that thread.
inline bool startSampleServer(FakeServer& server) {
    if (!server.start()) {
        std::fprintf(stderr, "the sample server could not start\n");
        return false;
    }
    qputenv("QUENDRA_SERVER_URL", server.baseUrl().toUtf8());
    qputenv("QUENDRA_PROBE_HOST", server.hostAndPort().toUtf8());
    return true;
}
