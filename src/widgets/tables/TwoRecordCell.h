#pragma once

#include "platform/TableView.h"

#include <QList>

class QLabel;
class QPushButton;

// A row that shows two records side by side: row r holds record 2r in its left
// half and record 2r + 1 in its right half. Each half has an icon, a few value
// labels and a button under them that fills the half and draws its card; a touch
// on an armed half reports the record's index through recordTouched.
//
//     cell->showRecord(TwoRecordCell::Left, 2 * r);      // after writing the values
//     if (2 * r + 1 < count) { ...; cell->showRecord(TwoRecordCell::Right, 2 * r + 1); }
//     else cell->clearHalf(TwoRecordCell::Right);
class TwoRecordCell : public TableViewCell {
    Q_OBJECT
public:
    enum Side { Left = 0, Right = 1 };

    // Arms a half for a record: icon shown, card drawn, button enabled and tagged with the index.
    void showRecord(Side side, int recordIndex);
    // Empties a half that has no record (the last row of an odd count). A reused
    // cell keeps nothing of the record it showed before: the values are cleared,
    // the icon hidden and the button disarmed.
    void clearHalf(Side side);
    // The record index a half is armed with, -1 when it is empty.
    int recordIndex(Side side) const { return halves[side].record; }

    QPushButton* button(Side side) const { return halves[side].button; }
    QLabel* image(Side side) const { return halves[side].image; }
    QList<QLabel*> values(Side side) const { return halves[side].values; }

signals:
    void recordTouched(int recordIndex);

protected:
    TwoRecordCell(const QString& reuseIdentifier, int valuesPerHalf, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

    struct Half {
        QLabel* image = nullptr;
        QList<QLabel*> values;
        QPushButton* button = nullptr;
        int record = -1;
    };
    Half halves[2];
};
