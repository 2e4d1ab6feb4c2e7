#pragma once

#include <QString>
#include <QWidget>

// The work-order detail (stand-in). Its opener writes the order id under
// "workIdKey"; when its view loads (first shown) it reads that id and the hand-on flag "WorkFlag"
// ("2": an order handed on) with its "WorkFlagId".
class MyWorkViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyWorkViewController(QWidget* parent = nullptr);

    QString workId() const { return id; }
    QString workFlag() const { return flag; }
    QString workFlagId() const { return flagId; }

public slots:
    void canel();

private:
    QString id;
    QString flag;
    QString flagId;
};
