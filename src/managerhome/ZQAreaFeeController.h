#pragma once

#include "managerhome/ZQAreaFeeControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QString>
#include <QWidget>

// The area income screen (a stand-in: its size, what the home sets and its
// back button; no load).
class ZQAreaFeeController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 957;  // points
    static constexpr int kHeight = 698; // points

    explicit ZQAreaFeeController(QWidget* parent = nullptr);

    void setDelegate(ZQAreaFeeControllerDelegate* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }

    // The back button: the home slides the screen out.
    void btnToBack();

    QString areaId;

private:
    GuardedDelegate<ZQAreaFeeControllerDelegate> delegate;
};
