#include "session/GetIOSIP.h"

#include <QMutex>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxInterfaces = 32;
constexpr int kBufferSize = 4000;

// The interface tables live for the whole program; the lock keeps two lookups
// from filling them at the same time.
struct InterfaceTables {
    char names[kMaxInterfaces][IFNAMSIZ] = {};
    char dotted[kMaxInterfaces][INET_ADDRSTRLEN] = {};
    unsigned long numeric[kMaxInterfaces] = {};
    char hardware[kMaxInterfaces][18] = {};
    int count = 0;
};

InterfaceTables tables;
QMutex tablesLock;

void clearTables() {
    tables = InterfaceTables{};
}

// Steps 1 and 2: the active IPv4 interfaces with their addresses.
void listAddresses(int sock) {
    char buffer[kBufferSize];
    ifconf config{};
    config.ifc_len = sizeof(buffer);
    config.ifc_buf = buffer;
    if (ioctl(sock, SIOCGIFCONF, &config) < 0) {
        std::fputs("ioctl error\n", stderr);
        return;
    }
    char previous[IFNAMSIZ] = {};
    const int entries = config.ifc_len / static_cast<int>(sizeof(ifreq));
    for (int i = 0; i < entries && tables.count < kMaxInterfaces; ++i) {
        ifreq* entry = &config.ifc_req[i];
        if (entry->ifr_addr.sa_family != AF_INET) {
            continue;
        }
        // Interface names fit IFNAMSIZ with their terminator; the copy leaves the last byte zero
        // whatever the kernel put there.
        char name[IFNAMSIZ] = {};
        std::memcpy(name, entry->ifr_name, IFNAMSIZ - 1);
        if (char* colon = std::strchr(name, ':')) {
            *colon = '\0';
        }
        if (std::strncmp(name, previous, IFNAMSIZ) == 0) {
            continue;
        }
        std::memcpy(previous, name, IFNAMSIZ);

        ifreq flags{};
        std::memcpy(flags.ifr_name, entry->ifr_name, IFNAMSIZ - 1);
        if (ioctl(sock, SIOCGIFFLAGS, &flags) < 0 || !(flags.ifr_flags & IFF_UP)) {
            continue;
        }
        const auto* address = reinterpret_cast<sockaddr_in*>(&entry->ifr_addr);
        const int row = tables.count;
        std::memcpy(tables.names[row], name, IFNAMSIZ);
        inet_ntop(AF_INET, &address->sin_addr, tables.dotted[row], INET_ADDRSTRLEN);
        tables.numeric[row] = address->sin_addr.s_addr;
        ++tables.count;
    }
}

// Step 3: hardware addresses against the recorded interfaces. Linux lists no
// link-level entries in the configuration, so each interface is asked directly.
void listHardwareAddresses(int sock) {
    for (int row = 0; row < tables.count; ++row) {
        if (tables.hardware[row][0] != '\0') {
            continue;
        }
        ifreq request{};
        std::memcpy(request.ifr_name, tables.names[row], IFNAMSIZ - 1);
        if (ioctl(sock, SIOCGIFHWADDR, &request) < 0) {
            std::fputs("ioctl error\n", stderr);
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
        std::snprintf(tables.hardware[row], sizeof(tables.hardware[row]), "%02X:%02X:%02X:%02X:%02X:%02X",
                      bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
    }
}

} // namespace

QString GetIOSIP::deviceIPAdress() {
    QMutexLocker locker(&tablesLock);
    clearTables();
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) {
        std::fputs("socket failed\n", stderr);
        return QString(QLatin1String(""));
    }
    listAddresses(sock);
    listHardwareAddresses(sock);
    close(sock);
    return tables.count >= 2 ? QString::fromLatin1(tables.dotted[1]) : QString(QLatin1String(""));
}
