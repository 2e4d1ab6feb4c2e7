#pragma once

#include "core/SessionRequests.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QLabel;
class QPushButton;

// The role chooser after a login that answered several roles. It lists the
// roles of the stored session, one section each; choosing one logs in again as
// that role and opens the main shell in the chooser's container. A login as the
// chosen role that fails leaves the person on the chooser.
class LoginChangeController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 408;  // points
    static constexpr int kHeight = 530; // points

    explicit LoginChangeController(QWidget* parent = nullptr);

    int numberOfSections() const { return typeName.size(); }
    void didSelectSection(int section);
    void goToHomeView();
    void changeRole();

    QListWidget* managerTypeLst = nullptr;
    QLabel* navigationTitle = nullptr;
    // Shown when the role list failed; asks for it again.
    QPushButton* retryButton = nullptr;
    QStringList typeName;
    QStringList managerId;
    QStringList areaName;
    QPointer<QWidget> home;

signals:
    // The role list has been shown (also when it came back empty).
    void rolesLoaded();

private:
    void buildLayout();
    void viewDidLoad();
    static SessionRequests::Roles dataOnLoad(const QString& managerId);
    void reloadData(const SessionRequests::Roles& roles);
    void endLoading();
    QWidget* container();
};
