#pragma once

// The number on the application's icon. This platform has no icon badge, so the
// number is kept here and written to the log when it changes.
class ApplicationBadge {
public:
    static int number();
    static void setNumber(int number);
};
