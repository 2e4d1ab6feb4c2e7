#pragma once

#include <QString>

// The addresses the application talks to. Each is compiled in and can be
// replaced through an environment variable, which is how the demo and the tests
// point the application at the sample server on 127.0.0.1.
namespace ServerConfig {

// Business server, ending in "/app/" (QUENDRA_SERVER_URL).
QString businessBaseUrl();

// Host the network check probes, "name" or "name:port" (QUENDRA_PROBE_HOST); by default
// the business server's own host and port.
QString probeHost();

// The operator's promotion page that the function menu's business-acceptance
// row shows (QUENDRA_PROMOTION_URL).
QString promotionUrl();

// Street-map tiles: an address with "{z}", "{x}" and "{y}" (QUENDRA_TILE_URL).
QString tileUrlTemplate();

// Place search and reverse geocoding, ending in "/" (QUENDRA_PLACE_URL).
QString placeServiceUrl();

// The GIS interface server at one of its ports, "http://host:port" without a
// slash at the end. QUENDRA_GIS_HOST ("host:port") puts every port's service at
// that one address, as the sample server answers them all on one port.
QString gisInterfaceAddress(int port);

} // namespace ServerConfig
