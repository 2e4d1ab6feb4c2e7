#pragma once

#include "platform/HttpClient.h"

#include <atomic>

// What the HTTP transport module offers HttpClient. The module holds the
// transfer library and everything it pulls in; it is loaded on the first
// request (always on a worker thread), so that the application does not pay for
// loading it before its first frame.
struct HttpTransferLimits {
    long stallSeconds = 60;
    long totalSeconds = 60;
    qint64 maxBodyBytes = 0;
    long maxRedirects = 0;
    const std::atomic<bool>* quitting = nullptr;  // set: every transfer under way stops
    const std::atomic<bool>* cancelled = nullptr; // set: this transfer stops
    // A request that changes something on the server: it goes on a connection
    // made for it alone and closed after it, never on one kept from an earlier
    // request (the library sends a request again by itself only on a reused one).
    bool write = false;
};

struct HttpTransport {
    // One transfer: a GET, or a multipart POST when parts are given; a GET with
    // `download` hands its body over as it arrives and sends its headers.
    HttpResponse (*perform)(const QByteArray& url, const QList<HttpFormPart>* parts,
                            const HttpTransferLimits& limits, const HttpDownload* download);
    // Closes the connections kept open between transfers.
    void (*closeIdle)();
    // Shuts every open connection down, so that the transfers waiting on one
    // end at once (the application quits) instead of at their next check.
    void (*abortAll)();
    // Shuts down the connections of the transfers whose `cancelled` flag is set,
    // so that they end at once.
    void (*abortCancelled)();
};

// The module's one entry point.
using HttpTransportEntry = const HttpTransport* (*)();
inline constexpr char kHttpTransportSymbol[] = "quendra_httpTransport";
