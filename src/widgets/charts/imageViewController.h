#pragma once

#include <QPointer>
#include <QWidget>

class Gauge;
class ViewController;

// The demo detail page: the sample chart above and a dial gauge below.
class imageViewController : public QWidget {
    Q_OBJECT

public:
    explicit imageViewController(QWidget* parent = nullptr);

    QWidget* ztview() const { return m_ztview; }
    QWidget* gaugeview() const { return m_gaugeview; }
    ViewController* viewController() const { return m_viewController; }
    Gauge* gauge() const { return m_gauge; }

private:
    void buildLayout();
    void viewDidLoad();

    QWidget* m_ztview = nullptr;
    QWidget* m_gaugeview = nullptr;
    ViewController* m_viewController = nullptr;
    Gauge* m_gauge = nullptr;
};
