#include "KernelSockets.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#endif

#ifdef Q_OS_LINUX
namespace {

// The kernel's filter program: a socket is listed when its local port is `port` (the server's end of
// a connection, and the listening socket) or its remote port is (the client's end). Each comparison
// jumps `yes` bytes on and `no` bytes on; a program that runs off its end exactly keeps the socket, one
// that jumps past it drops it. The ports are compared by "at least" and "at most", which every kernel
// with socket diagnostics knows.
struct PortFilter {
    inet_diag_bc_op localAtLeast{INET_DIAG_BC_S_GE, 8, 20};
    inet_diag_bc_op localAtLeastPort{};
    inet_diag_bc_op localAtMost{INET_DIAG_BC_S_LE, 8, 12};
    inet_diag_bc_op localAtMostPort{};
    inet_diag_bc_op kept{INET_DIAG_BC_JMP, 4, 20}; // to the end: the local port matched
    inet_diag_bc_op remoteAtLeast{INET_DIAG_BC_D_GE, 8, 20};
    inet_diag_bc_op remoteAtLeastPort{};
    inet_diag_bc_op remoteAtMost{INET_DIAG_BC_D_LE, 8, 12};
    inet_diag_bc_op remoteAtMostPort{};

    explicit PortFilter(unsigned port) {
        for (inet_diag_bc_op* value :
             {&localAtLeastPort, &localAtMostPort, &remoteAtLeastPort, &remoteAtMostPort}) {
            value->no = static_cast<unsigned short>(port);
        }
    }
};
static_assert(sizeof(PortFilter) == 36);
static_assert(offsetof(PortFilter, remoteAtLeast) == 20 && offsetof(PortFilter, remoteAtMost) == 28);

bool askSocketDiagnostics(unsigned port, QList<KernelSockets::Socket>* sockets) {
    const int channel = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (channel < 0) {
        return false;
    }
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
        nlattr filterHeader;
        PortFilter filter;
    } ask{{}, {}, {}, PortFilter(port)};
    static_assert(offsetof(decltype(ask), filter) == NLMSG_LENGTH(sizeof(inet_diag_req_v2)) + NLA_HDRLEN);
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = ~(1u << KernelSockets::TimeWait);
    ask.filterHeader.nla_type = INET_DIAG_REQ_BYTECODE;
    ask.filterHeader.nla_len = NLA_HDRLEN + sizeof(PortFilter);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool complete = false;
    if (::sendto(channel, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        ssize_t(sizeof ask)) {
        alignas(nlmsghdr) char buffer[16384];
        for (bool more = true; more;) {
            ssize_t length = ::recv(channel, buffer, sizeof buffer, 0);
            if (length < 0 && errno == EINTR) {
                continue;
            }
            if (length <= 0) {
                break;
            }
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, length);
                 message = NLMSG_NEXT(message, length)) {
                if (message->nlmsg_type == NLMSG_DONE) {
                    complete = true;
                    more = false;
                    break;
                }
                if (message->nlmsg_type == NLMSG_ERROR) {
                    more = false;
                    break;
                }
                const auto* said = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                sockets->append(KernelSockets::Socket{
                    said->id.idiag_src[0], ntohs(said->id.idiag_sport), said->id.idiag_dst[0],
                    ntohs(said->id.idiag_dport), said->idiag_state, said->idiag_wqueue, said->idiag_rqueue});
            }
        }
    }
    ::close(channel);
    return complete;
}

// The same from the kernel's text table, where socket diagnostics are not allowed. The table lists
// every socket of the namespace; only the port's are kept.
bool readSocketTable(unsigned port, QList<KernelSockets::Socket>* sockets) {
    FILE* table = std::fopen("/proc/self/net/tcp", "re");
    if (!table) {
        return false;
    }
    char line[512];
    while (std::fgets(line, sizeof line, table)) {
        KernelSockets::Socket socket;
        unsigned long toSend = 0;
        unsigned long toRead = 0;
        if (std::sscanf(line, " %*u: %8X:%4X %8X:%4X %2X %8lX:%8lX", &socket.localAddress, &socket.localPort,
                        &socket.remoteAddress, &socket.remotePort, &socket.state, &toSend, &toRead) == 7 &&
            (socket.localPort == port || socket.remotePort == port) &&
            socket.state != KernelSockets::TimeWait) {
            socket.toSend = toSend;
            socket.toRead = toRead;
            sockets->append(socket);
        } // else the heading, or another port's socket
    }
    std::fclose(table);
    return true;
}

} // namespace
#endif

bool KernelSockets::ofPort(unsigned port, QList<Socket>* sockets) {
#ifdef Q_OS_LINUX
    if (askSocketDiagnostics(port, sockets)) {
        return true;
    }
    sockets->clear();
    return readSocketTable(port, sockets);
#else
    Q_UNUSED(port);
    Q_UNUSED(sockets);
    return false;
#endif
}
