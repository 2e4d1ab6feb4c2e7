#pragma once

#include <QString>

// What the completion-rate gauges report to their host.
class DrawInstrumentPanelDelegate {
public:
    virtual ~DrawInstrumentPanelDelegate() = default;
    // The income gauge was tapped.
    virtual void btnToZQAreaFee(const QString& areaId) = 0;
    // Another gauge was tapped; `isMouth` is the panel's period.
    virtual void btnToZQAreaNew(const QString& areaId, bool isMouth) = 0;
};
