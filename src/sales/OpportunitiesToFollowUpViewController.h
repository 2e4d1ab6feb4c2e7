#pragma once

#include <QWidget>

// The business opportunities to follow up (stand-in), menu entry "business" at tag 90017.
class OpportunitiesToFollowUpViewController : public QWidget {
    Q_OBJECT
public:
    explicit OpportunitiesToFollowUpViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
