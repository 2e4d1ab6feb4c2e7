#pragma once

#include "work/AddWorkLogViewController.h"

// The form of a visit log ("新建走访日志"): the work-log form with a check-in
// that sends the device's position with the visited number ("QVisit"). The log
// carries a position taken when it is sent and the last check-in's result. The
// position source runs from the form's first showing until the form goes.
class AddWorkInterviewLogViewController : public AddWorkLogViewController {
    Q_OBJECT
public:
    explicit AddWorkInterviewLogViewController(QWidget* parent = nullptr);
    ~AddWorkInterviewLogViewController() override;

    QLineEdit* location = nullptr;
    QPushButton* button_location = nullptr;
    // The check-in result: "0" when the server knew the visit, "1" when not; null before a check-in.
    QString visit;

public slots:
    void location_xy();

protected:
    LogRequest logRequest(bool withPhoto) const override;

private:
    struct CheckIn {
        bool located = false;
        QJsonValue reply;
    };
    void showCheckIn(const CheckIn& result);

    bool locating = false; // the position source runs for this form
};
