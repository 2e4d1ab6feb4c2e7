#pragma once

#include "session/ChangePostControllerDelegate.h"

#include <QPointer>
#include <QWidget>

class ChangePostController;
class ChangeRoleController;
class QPushButton;

// Role and post switching in the settings dialog: a two-part control in the
// dialog's bar slides between the role screen (0) and the post screen (1); the
// post screen asks it to push the post lists onto the dialog's stack.
class ChangeViewController : public QWidget, public ChangePostControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kSlide = 600; // points a leaving screen moves sideways

    explicit ChangeViewController(QWidget* parent = nullptr);
    ~ChangeViewController() override;

    // The segment's value-changed action.
    void changeView(int index);
    int selectedSegmentIndex() const { return selected; }

    // ChangePostControllerDelegate
    void pushToPostListView(const QString& staffName) override;
    void pushToPostview(const QString& areaId) override;

    QWidget* segment() const { return segmentControl; }
    QPushButton* segmentButton(int index) const;
    QPointer<ChangeRoleController> roleView;
    QPointer<ChangePostController> postView;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showSegment(bool shown);
    void viewDidLoad();
    void addRoleView();
    void push(QWidget* list);

    QPointer<QWidget> segmentControl;
    int selected = 0;
};
