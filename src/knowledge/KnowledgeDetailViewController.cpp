#include "knowledge/KnowledgeDetailViewController.h"

#include "knowledge/KnowledgeHandOver.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>

KnowledgeDetailViewController::KnowledgeDetailViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("知识详情"));
    ViewDidLoad::onFirstShow(this, [this] {
        const KnowledgeHandOver::Document document = KnowledgeHandOver::read();
        if (!document.title.isEmpty()) {
            findChild<QLabel*>(QStringLiteral("titleName"))->setText(document.title);
        }
        id = document.id;
        library = document.library;
    });
}

void KnowledgeDetailViewController::canel() {
    removeView(this);
}
