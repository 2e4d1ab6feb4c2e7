#include "knowledge/KnowledgeDetailViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"

KnowledgeDetailViewController::KnowledgeDetailViewController(QWidget* parent) : QWidget(parent) {
    const QString title = SettingsStore::string(QStringLiteral("KnowledgeDeatilTitle"));
    StandIn::buildLayout(this, QSize(734, 698), title.isEmpty() ? QStringLiteral("知识详情") : title);
    id = SettingsStore::string(QStringLiteral("KnowledgeDeatil"));
    library = SettingsStore::string(QStringLiteral("KnowledgeDeatilType"));
}

void KnowledgeDetailViewController::canel() {
    removeView(this);
}
