#pragma once

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The shell's fixed frame: the header with the staff member's name and date,
// the search box with its kind button and the role, feedback, switch-user and
// log-out buttons; the tab bar down the left side with its five tabs, and the
// tabs' two looks (plain, and selected over the highlight background).
struct ShellChrome {
    enum Tab { Home, Function, Search, Near, Settings, TabCount };

    QLabel* userName = nullptr;
    std::array<QPushButton*, TabCount> tabs{};
    QLineEdit* searchField = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* searchNameButton = nullptr;
    QPushButton* roleButton = nullptr;
    QPushButton* feedbackButton = nullptr;
    QPushButton* switchUserButton = nullptr;
    QPushButton* logoutButton = nullptr;

    // Creates the frame's widgets on the shell; the shell connects them.
    static ShellChrome build(QWidget* shell);

    // Every tab in its plain look.
    void plainLook() const;
    // The tab in its selected look (the others keep theirs).
    void selectedLook(const QPushButton* tab) const;
};
