#pragma once

#include <QString>

// The application's information entries: the bundle version that requests and
// the version check carry, and the display name.
class AppInfo {
public:
    static QString bundleVersion();
    static QString displayName();

    // Tests pretend to be another version of the application.
    static void setBundleVersion(const QString& version);
};
