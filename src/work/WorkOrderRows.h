#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The rows of a work-order list (the home's title search, the pending and the
// dispatched lists, the search screen): six texts per record, entry i of each
// list belonging to record i, so the lists always have the same length.
struct WorkOrderRows {
    QStringList workId;        // "workId"
    QStringList workTitle;     // "workTitle"
    QStringList createManager; // "createManager"
    QStringList createDate;    // "createDate"
    QStringList flowId;        // "flowId"
    QStringList workFlag;      // "workFlag"

    int size() const { return int(workId.size()); }
    void clear();
    // Page 1 replaces the rows, later pages append to them.
    void take(const QJsonArray& records, bool replace);
    // Writes the hand-over keys the work-order detail reads for the record at
    // `index`; false (and nothing written) for an index out of range.
    bool storeHandOver(int index) const;
};

// The hand-over keys of a tapped order. The flag and its flow id are written
// with the id of the order they belong to, so that the detail applies them only
// to that order and never to one opened later by a screen that writes the id alone.
namespace WorkOrderHandOver {
void store(const QString& workId, const QString& workFlag, const QString& flowId);
// The id alone: the flag of an earlier order is removed.
void storeIdOnly(const QString& workId);

struct Opened {
    QString workId;
    QString workFlag; // empty unless written for this order
    QString flowId;   // empty unless written for this order
};
// What the detail reads when it loads.
Opened read();
} // namespace WorkOrderHandOver
