/*
 * Lays out the shell's fixed frame at absolute positions and switches the looks of its tab
 * buttons. build() creates the widgets and returns their pointers in a plain struct without
 * connecting a signal. The widgets belong to Qt's parent tree under the shell, so a copy of the
 * struct is cheap but must not be used after the shell is gone. build() gives the tabs no image,
 * so plainLook() has to run before they show one. When the selection moves, plainLook() goes first
 * and selectedLook() second, because selectedLook() resets no other tab.
 */
#include "shell/ShellChrome.h"

#include "platform/ImageResource.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kShellWidth = 1024; // points
constexpr int kShellHeight = 748; // points
constexpr int kHeaderHeight = 50; // points; the content area starts below it
constexpr int kTabBarWidth = 70;  // points; the content area starts right of it
constexpr int kTabHeight = 100;   // points

struct TabLook {
    const char* selected;
    const char* normal;
    const char* name;
    const char* title; // shown when the tab has no image
};
// Rows are read by ShellChrome::Tab value, so their order must follow the enum. A tab added there
// needs a row here, or the loops up to TabCount read past the end.
const TabLook kTabLooks[] = {
    {"014图标_首页1.png", "014图标_首页2.png", "home_button", "首页"},
    {"015图标_功能1.png", "015图标_功能2.png", "function_button", "功能"},
    {"016图标_搜索1.png", "016图标_搜索2.png", "search_button", "搜索"},
    {"017图标_附近1.png", "017图标_附近2.png", "near_button", "附近"},
    {"018图标_设置1.png", "018图标_设置2.png", "setings_button", "设置"},
};

QPushButton* headerButton(QWidget* shell, const QString& text, int x, int width) {
    auto* button = new QPushButton(text, shell);
    button->setGeometry(x, 8, width, 34);
    return button;
}

} // namespace

ShellChrome ShellChrome::build(QWidget* shell) {
    ShellChrome chrome;
    auto* header = new QWidget(shell);
    header->setObjectName(QStringLiteral("header"));
    header->setGeometry(0, 0, kShellWidth, kHeaderHeight);
    header->setStyleSheet(QStringLiteral("#header { background: #1c5fa8; }"));

    auto* tabBar = new QWidget(shell);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    // 748 - 50 = 698 points tall; the five tabs take 500 of them.
    tabBar->setGeometry(0, kHeaderHeight, kTabBarWidth, kShellHeight - kHeaderHeight);
    tabBar->setStyleSheet(QStringLiteral("#tabBar { background: #24364d; }"));

    chrome.userName = new QLabel(header);
    chrome.userName->setObjectName(QStringLiteral("userName"));
    chrome.userName->setGeometry(kTabBarWidth + 10, 0, 360, kHeaderHeight);
    chrome.userName->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));

    // The search box and the buttons are children of the shell, not of the header strip. Created
    // after the strip, they are stacked above it. The search group abuts: 450 + 80 = 530, and 530
    // + 220 = 750.
    chrome.searchNameButton = headerButton(shell, QStringLiteral("搜索客户"), 450, 80);
    chrome.searchNameButton->setObjectName(QStringLiteral("searchname_button"));
    chrome.searchField = new QLineEdit(shell);
    chrome.searchField->setObjectName(QStringLiteral("searchText"));
    chrome.searchField->setGeometry(530, 8, 220, 34);
    chrome.searchField->setPlaceholderText(QStringLiteral("请输入客户名称"));
    chrome.searchButton = headerButton(shell, QStringLiteral("搜索"), 750, 56);
    chrome.searchButton->setObjectName(QStringLiteral("search"));

    chrome.roleButton = headerButton(shell, QStringLiteral("角色"), 810, 50);
    chrome.feedbackButton = headerButton(shell, QStringLiteral("反馈"), 864, 50);
    chrome.feedbackButton->setObjectName(QStringLiteral("feedback_button"));
    chrome.switchUserButton = headerButton(shell, QStringLiteral("切换"), 918, 50);
    chrome.logoutButton = headerButton(shell, QStringLiteral("注销"), 972, 50);

    for (int i = 0; i < TabCount; ++i) {
        auto* tab = new QPushButton(shell);
        tab->setObjectName(QString::fromLatin1(kTabLooks[i].name));
        tab->setFlat(true);
        // A tab without its image carries its name.
        if (ImageResource::pixmap(QString::fromUtf8(kTabLooks[i].normal)).isNull()) {
            tab->setText(QString::fromUtf8(kTabLooks[i].title));
        }
        // Tab 2, the search tab, starts at 50 + 2 x 100 = 250 points.
        tab->setGeometry(0, kHeaderHeight + i * kTabHeight, kTabBarWidth, kTabHeight);
        chrome.tabs[size_t(i)] = tab;
    }
    return chrome;
}

void ShellChrome::plainLook() const {
    // All tabs are reset, so the caller need not know which one was selected before.
    for (int i = 0; i < TabCount; ++i) {
        ImageResource::setButtonBackgroundImage(tabs[size_t(i)], QString());
        ImageResource::setButtonImage(tabs[size_t(i)], QString::fromUtf8(kTabLooks[i].normal));
    }
}

void ShellChrome::selectedLook(const QPushButton* tab) const {
    for (int i = 0; i < TabCount; ++i) {
        // Tabs are matched by pointer; after build(), null or a button that is not a tab changes
        // nothing.
        if (tabs[size_t(i)] == tab) {
            ImageResource::setButtonImage(tabs[size_t(i)], QString::fromUtf8(kTabLooks[i].selected));
            ImageResource::setButtonBackgroundImage(tabs[size_t(i)], QStringLiteral("06.png"));
        }
    }
}
