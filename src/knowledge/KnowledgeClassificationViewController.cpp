#include "knowledge/KnowledgeClassificationViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>

KnowledgeClassificationViewController::KnowledgeClassificationViewController(QWidget* parent)
    : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("知识库"));
    ViewDidLoad::onFirstShow(this, [this] { sentKind = pageKind; });
}

void KnowledgeClassificationViewController::setType(const QString& kind) {
    pageKind = kind;
    if (auto* title = findChild<QLabel*>(QStringLiteral("titleName"))) {
        title->setText(kind == QLatin1String("SEARCH") ? QStringLiteral("知识库查询")
                                                       : QStringLiteral("知识库分类"));
    }
}

void KnowledgeClassificationViewController::canel() {
    removeView(this);
}
