#pragma once

#include <QWidget>

// The product videos (stand-in), the menu's "kmyProduct" section at tag 90051.
class KnowledgeVideoViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeVideoViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
