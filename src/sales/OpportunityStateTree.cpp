/*
 * Keeps the server's flat records unchanged and, beside them, four parallel lists that describe
 * the rows now showing. Loading fills those lists with the roots; a tap then either splices a
 * root's children in or out, or toggles a choice. Choices are kept as record positions, not row
 * numbers, so they outlive the closing of a root, and the id string and button title are read from
 * them.
 */
#include "sales/OpportunityStateTree.h"

#include "core/StringUtil.h"

#include <QJsonObject>

namespace {
const QString kYes = QStringLiteral("yes");
const QString kNo = QStringLiteral("no");

QString field(const QJsonArray& records, int position, const char* key) {
    return StringUtil::toNotNilString(records.at(position).toObject().value(QLatin1String(key)));
}
} // namespace

void OpportunityStateTree::setRecords(const QJsonArray& records) {
    clear();
    jsonArray = records;
    if (records.isEmpty()) {
        return;
    }
    fristLevelTag = level(0);
    for (int position = 0; position < records.size(); ++position) {
        // Levels are compared as text with the first record's, so levels 1, 2, 2, 1 give root rows
        // for positions 0 and 3.
        if (level(position) == fristLevelTag) {
            orgin.append(level(position));
            titleArray.append(field(jsonArray, position, "stateName"));
            isexpand.append(kNo);
            indexArray.append(position);
        }
    }
}

void OpportunityStateTree::clear() {
    jsonArray = QJsonArray();
    fristLevelTag.clear();
    orgin.clear();
    titleArray.clear();
    isexpand.clear();
    indexArray.clear();
    choiceArray.clear();
}

QString OpportunityStateTree::level(int position) const {
    return field(jsonArray, position, "stateLevel");
}

bool OpportunityStateTree::isRoot(int row) const {
    return row >= 0 && row < rowCount() && orgin.at(row) == fristLevelTag;
}

bool OpportunityStateTree::isExpanded(int row) const {
    return isRoot(row) && isexpand.at(row) == kYes;
}

bool OpportunityStateTree::isChosen(int row) const {
    return row >= 0 && row < rowCount() && !isRoot(row) && choiceArray.contains(indexArray.at(row));
}

void OpportunityStateTree::tap(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (isRoot(row)) {
        if (isexpand.at(row) == kYes) {
            isexpand[row] = kNo;
            // Only the rows go; choiceArray is left alone, so states chosen under a closed root
            // still count.
            removeChildren(row);
        } else {
            isexpand[row] = kYes;
            insertChildren(row);
        }
        return;
    }
    const int position = indexArray.at(row);
    // removeOne returns true only if the position was chosen, so this one call both tests and
    // unchooses.
    if (choiceArray.removeOne(position)) {
        isexpand[row] = kNo;
    } else {
        choiceArray.append(position);
        isexpand[row] = kYes;
    }
}

// The children are the records after the root up to the next one of its level
// or above; of them, those of the level of the first one show.
void OpportunityStateTree::insertChildren(int row) {
    const int parent = indexArray.at(row);
    const int parentLevel = orgin.at(row).toInt();
    const int first = parent + 1;
    if (first >= jsonArray.size()) {
        return;
    }
    const QString childLevel = level(first);
    int at = row + 1;
    for (int position = first; position < jsonArray.size() && level(position).toInt() > parentLevel;
         ++position) {
        if (level(position) != childLevel) {
            continue;
        }
        orgin.insert(at, childLevel);
        titleArray.insert(at, field(jsonArray, position, "stateName"));
        // A child that was chosen before its root was closed comes back marked as chosen.
        isexpand.insert(at, choiceArray.contains(position) ? kYes : kNo);
        indexArray.insert(at, position);
        ++at;
    }
}

void OpportunityStateTree::removeChildren(int row) {
    const int parentLevel = orgin.at(row).toInt();
    const int from = row + 1;
    int to = from;
    // The children end at the first row whose level is not below the root's, which is the next
    // root or the end of the list.
    while (to < rowCount() && orgin.at(to).toInt() > parentLevel) {
        ++to;
    }
    // All four lists must lose the same span, or titles and positions would no longer match their
    // rows.
    orgin.remove(from, to - from);
    titleArray.remove(from, to - from);
    isexpand.remove(from, to - from);
    indexArray.remove(from, to - from);
}

QString OpportunityStateTree::projState() const {
    QStringList ids;
    // The order is that of the taps: choosing position 3 and then 1 puts the id of record 3 first.
    for (int position : choiceArray) {
        ids.append(field(jsonArray, position, "stateId"));
    }
    return ids.join(QLatin1Char(','));
}

QString OpportunityStateTree::buttonTitle() const {
    if (choiceArray.isEmpty()) {
        return QStringLiteral("  请选择");
    }
    QStringList names;
    for (int position : choiceArray) {
        names.append(field(jsonArray, position, "stateName"));
    }
    return QStringLiteral("  ") + names.join(QLatin1Char(','));
}
