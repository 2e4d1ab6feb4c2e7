#pragma once

#include "managerhome/ZQAreaNewControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QString>
#include <QWidget>

// The area development screen (a stand-in: its size, what the home sets and
// its back button; no load).
class ZQAreaNewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 957;  // points
    static constexpr int kHeight = 698; // points

    explicit ZQAreaNewController(QWidget* parent = nullptr);

    void setDelegate(ZQAreaNewControllerDelegate* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }
    void setDateString(const QString& text) { dateString = text; }
    void setIsMouth(bool flag) { isMouth = flag; }

    // The back button: the home slides the screen out.
    void btnToBack();

    QString areaId;
    QString dateString;
    bool isMouth = true;

private:
    GuardedDelegate<ZQAreaNewControllerDelegate> delegate;
};
