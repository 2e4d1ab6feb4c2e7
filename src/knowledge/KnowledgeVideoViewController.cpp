#include "knowledge/KnowledgeVideoViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

KnowledgeVideoViewController::KnowledgeVideoViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("产品演示"));
}

void KnowledgeVideoViewController::canel() {
    removeView(this);
}
