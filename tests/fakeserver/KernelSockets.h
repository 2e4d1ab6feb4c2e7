#pragma once

#include <QList>
#include <QtGlobal>

// What the kernel says of the TCP sockets of one port on this machine: the sample server's barrier
// reads there what has been sent to it and not yet read. Only that port's sockets are asked for, so
// that the answer costs the same however many other connections the machine holds.
class KernelSockets {
public:
    // A TCP socket as the kernel lists it: addresses as their bytes in order, ports as numbers, the
    // state, and the bytes in its queues (on a listening socket, the connections waiting to be accepted).
    struct Socket {
        quint32 localAddress = 0;
        unsigned localPort = 0;
        quint32 remoteAddress = 0;
        unsigned remotePort = 0;
        unsigned state = 0;
        // Sent and not yet taken in by the other end; a sent end of the connection counts one.
        quint64 toSend = 0;
        // Received and not yet read by the program; a received end of the connection counts one.
        quint64 toRead = 0;
    };

    // TCP states as the kernel numbers them.
    enum State : unsigned {
        Established = 0x01,
        SynSent = 0x02,
        SynReceived = 0x03,
        TimeWait = 0x06,
        Close = 0x07,
        CloseWait = 0x08,
        Listen = 0x0A,
        NewSynReceived = 0x0C,
    };

    // The IPv4 TCP sockets of this network namespace whose local or remote port is `port`, but those
    // waiting out their close: through the kernel's socket diagnostics, which filter by the port
    // themselves, or else from its text table. False when neither can be read.
    static bool ofPort(unsigned port, QList<Socket>* sockets);
};
