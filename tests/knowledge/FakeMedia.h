#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

// What a test tells the stand-in media module (FakeMedia.cpp), which the movie
// player loads in place of the real one, and what the module saw. The test
// reaches this through the module's second entry point, kFakeMediaControlSymbol.
struct FakeMediaControl {
    // The opening (counted from 1 since the last reset) whose play brings the first picture; 0:
    // none ever does, as an opening of Qt's player that stalls before its first frame.
    int pictureAtOpening = 1;
    bool hasPicture = true; // false: sound alone
    // A movie that plays ends after this many milliseconds of its own clock, which starts again
    // with each opening; 0: it does not end.
    int lengthMs = 0;

    struct Opening {
        QUrl source; // the file, or the name given with a device
        bool fromDevice = false;
        QByteArray start; // the first bytes the device or the file held when it was opened
    };
    QList<Opening> openings; // every movie set, in order
    int plays = 0;
    bool pictureShown = false;

    void reset() { *this = FakeMediaControl(); }
};

using FakeMediaControlEntry = FakeMediaControl* (*)();
inline constexpr char kFakeMediaControlSymbol[] = "quendra_fakeMediaControl";
