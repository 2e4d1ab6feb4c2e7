#include "knowledge/KnowledgeDetailViewController.h"

#include "core/SettingsKeys.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>

KnowledgeDetailViewController::KnowledgeDetailViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("知识详情"));
    ViewDidLoad::onFirstShow(this, [this] {
        const QString title = SettingsStore::string(SettingsKey::KnowledgeDeatilTitle);
        if (!title.isEmpty()) {
            findChild<QLabel*>(QStringLiteral("titleName"))->setText(title);
        }
        id = SettingsStore::string(SettingsKey::KnowledgeDeatil);
        library = SettingsStore::string(SettingsKey::KnowledgeDeatilType);
    });
}

void KnowledgeDetailViewController::canel() {
    removeView(this);
}
