#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The indicator detail chart of the manager home (a stand-in: its size and the
// properties the home sets before its view loads; no chart, no load).
class DrawBarGraph final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;  // points
    static constexpr int kHeight = 340; // points

    explicit DrawBarGraph(QWidget* parent = nullptr);

    // The home; held, never called.
    void setDelegate(QObject* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }
    void setMapAreaId(const QString& text) { mapAreaId = text; }
    void setIsFirst(const QString& text) { isFirst = text; }
    void setValue(const QString& text) { value = text; }
    void setIsMouth(bool flag) { isMouth = flag; }
    void setDateString(const QString& text) { dateString = text; }

    QPointer<QObject> delegate;
    QString areaId;
    QString mapAreaId;
    QString isFirst;
    QString value; // null: the income indicator
    bool isMouth = true;
    QString dateString;
};
