#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class SplitViewController;

// The detail side of a split view: a plain screen with a detail item (a text
// that the master sets when a row is chosen).
class SplitDetailViewController : public QWidget {
    Q_OBJECT
public:
    explicit SplitDetailViewController(QWidget* parent = nullptr);

    void setDetailItem(const QString& item) { detailItemText = item; }
    QString detailItem() const { return detailItemText; }

    void setSplitViewController(SplitViewController* split) { splitView = split; }
    SplitViewController* splitViewController() const { return splitView; }

private:
    QString detailItemText;
    QPointer<SplitViewController> splitView;
};

// A container with a master screen on the left and a detail screen on the
// right. It owns the two screens it holds.
class SplitViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMasterWidth = 320; // points

    explicit SplitViewController(QWidget* parent = nullptr);

    // Replaces (and deletes) the previous master or detail.
    void setMasterViewController(QWidget* master);
    void setDetailViewController(QWidget* detail);
    QWidget* masterViewController() const { return master; }
    QWidget* detailViewController() const { return detail; }

    // Stored for the screens that ask; the container itself sends it nothing.
    void setDelegate(QObject* object) { splitDelegate = object; }
    QObject* delegate() const { return splitDelegate; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSlots();

    QPointer<QWidget> master;
    QPointer<QWidget> detail;
    QPointer<QObject> splitDelegate;
};
