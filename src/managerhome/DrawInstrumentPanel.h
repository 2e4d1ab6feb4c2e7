#pragma once

#include "managerhome/DrawInstrumentPanelDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QString>
#include <QWidget>

class QPushButton;

// The completion-rate gauges of the manager home (a stand-in: its size, the
// properties the home sets and the two taps it passes on; no gauges, no load).
class DrawInstrumentPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;  // points
    static constexpr int kHeight = 150; // points

    explicit DrawInstrumentPanel(QWidget* parent = nullptr);

    void setDelegate(DrawInstrumentPanelDelegate* host) { delegate = host; }
    DrawInstrumentPanelDelegate* getDelegate() const { return delegate.get(); }
    void setAreaId(const QString& value) { areaId = value; }
    void setIsMouth(bool value) { isMouth = value; }
    void setDateString(const QString& value) { dateString = value; }

    // The income gauge's tap and the other gauges' tap.
    void onClickZQAreaFee();
    void onClickZQAreaNew();

    QString areaId;
    bool isMouth = true;
    QString dateString;

private:
    GuardedDelegate<DrawInstrumentPanelDelegate> delegate;
};
