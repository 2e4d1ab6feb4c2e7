// The positioning module: a QGeoPositionInfoSource behind the small interface
// PositionSource loads.
#include "platform/PositionBackend.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

#include <memory>

namespace {

class QtPositionBackend final : public PositionBackend {
public:
    QtPositionBackend(QGeoPositionInfoSource* created, const PositionCallbacks& callbacks) : source(created) {
        QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                         [callbacks](const QGeoPositionInfo& info) {
                             if (info.isValid() && callbacks.updated) {
                                 callbacks.updated(info.coordinate().latitude(),
                                                   info.coordinate().longitude());
                             }
                         });
        QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                         [callbacks](QGeoPositionInfoSource::Error error) {
                             if (error != QGeoPositionInfoSource::NoError && callbacks.failed) {
                                 callbacks.failed(error == QGeoPositionInfoSource::AccessError);
                             }
                         });
    }

    void start() override { source->startUpdates(); }
    void stop() override { source->stopUpdates(); }

private:
    std::unique_ptr<QGeoPositionInfoSource> source;
};

} // namespace

// Qt's NMEA source replaying a file at the pace of its time stamps, as the
// "nmea" plugin does with a file; made here directly, so that it does not
// depend on which plugins a process may load.
QGeoPositionInfoSource* replay(const QString& nmeaFile) {
    auto* file = new QFile(nmeaFile);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    file->setParent(source);
    source->setDevice(file);
    return source;
}

extern "C" Q_DECL_EXPORT PositionBackend* quendra_createPositionBackend(const QString& nmeaFile,
                                                                        const PositionCallbacks& callbacks) {
    QGeoPositionInfoSource* source =
        nmeaFile.isEmpty() ? QGeoPositionInfoSource::createDefaultSource(nullptr) : replay(nmeaFile);
    return source ? new QtPositionBackend(source, callbacks) : nullptr;
}
