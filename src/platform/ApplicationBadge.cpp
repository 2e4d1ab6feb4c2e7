/*
 * Keeps one atomic number for the process; exchange() returns the old value, so setting an equal
 * number logs nothing.
 */
#include "platform/ApplicationBadge.h"

#include <QtGlobal>

#include <atomic>

namespace {
std::atomic<int> badgeNumber{0};
}

int ApplicationBadge::number() {
    return badgeNumber.load();
}

void ApplicationBadge::setNumber(int number) {
    if (badgeNumber.exchange(number) != number) {
        qInfo("application badge number: %d", number);
    }
}
