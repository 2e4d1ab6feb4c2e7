#pragma once

#include <QString>
#include <QWidget>

// The subscriber card (stand-in). Its opener writes the subscriber id under
// "servIdKey" first; the card reads it back when its view loads (first shown).
class ServViewController : public QWidget {
    Q_OBJECT
public:
    explicit ServViewController(QWidget* parent = nullptr);

    QString servId() const { return subscriberId; }

public slots:
    // On the map the card drops below the screen; elsewhere it brings back the
    // subscriber list (90007) and, unless it was opened from a warning count, the
    // warning summary's list (90103), then slides out to the right.
    void canel();

private:
    QString subscriberId;
};
