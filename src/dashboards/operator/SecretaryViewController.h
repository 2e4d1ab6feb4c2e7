#pragma once

#include <QWidget>

// The branch sales assistant's home page (stand-in), placed by the shell at (70, 50).
class SecretaryViewController : public QWidget {
    Q_OBJECT
public:
    explicit SecretaryViewController(QWidget* parent = nullptr);
};
