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

// The GIS interface server at one of its described ports (8001, 8006, the token
// service on 8007), "http://host:port" without a slash at the end.
// QUENDRA_GIS_HOST names the server's host: "name" keeps the described ports,
// "name:port" puts every port's service at that one port (a gateway in front
// of the server). QUENDRA_GIS_DEMO_SERVER ("host:port") is for the demo and the
// tests: the sample server answers the GIS interface and the GIS map services
// on one port, so it takes all of them, and wins over QUENDRA_GIS_HOST.
QString gisInterfaceAddress(int port);

// The name of the variable that sends every GIS address to the sample server.
inline constexpr char kGisDemoServerVariable[] = "QUENDRA_GIS_DEMO_SERVER";

} // namespace ServerConfig
