#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The state picker of the opportunity list: a two-level tree built from the
// server's flat list of states ("stateId", "stateName", "stateLevel"). Rows of
// the first record's level are the tree's roots; expanding a root shows the
// records of the next level below it (deeper levels never show); the lower rows
// are the states that can be chosen, in the order they were chosen.
class OpportunityStateTree {
public:
    // A new tree from a states reply: only the roots show and nothing is chosen.
    void setRecords(const QJsonArray& records);
    // No states at all: no rows and no choice.
    void clear();

    int rowCount() const { return int(indexArray.size()); }
    QString rowTitle(int row) const { return titleArray.value(row); }
    int rowLevel(int row) const { return orgin.value(row).toInt(); }
    bool isRoot(int row) const;
    bool isExpanded(int row) const;
    bool isChosen(int row) const;

    // A tap on a row: a root opens or closes, a lower row is chosen or unchosen.
    void tap(int row);

    // The ids of the chosen states in the order chosen, joined by ",".
    QString projState() const;
    // The state button's title: two blanks and the chosen names, or "  请选择".
    QString buttonTitle() const;

private:
    QString level(int position) const;
    void insertChildren(int row);
    void removeChildren(int row);

    QJsonArray jsonArray;
    QString fristLevelTag;
    // One entry per row shown, in row order.
    QStringList orgin;
    QStringList titleArray;
    QStringList isexpand;
    QList<int> indexArray;
    // Positions in jsonArray of the chosen records, in the order chosen.
    QList<int> choiceArray;
};
