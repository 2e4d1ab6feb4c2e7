#pragma once

#include "platform/TableView.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QStringList>
#include <QWidget>

class QLabel;

// A caption over a value whose frame the row sets (a text measured for its
// lines, or a picture in place of the text), kept whatever size the table gives
// the cell.
class InfoDetailCell : public TwoLabelsCell {
    Q_OBJECT
public:
    explicit InfoDetailCell(const QString& reuseIdentifier = QStringLiteral("TwoLabelsCell"),
                            QWidget* parent = nullptr);

    // The font the values are shown, and so measured, in.
    static QFont valueFont();
    // The size of `text` broken into lines of at most `width` points in the value font.
    static QSize measure(const QString& text, int width);

    // The value label at `frame`; an empty frame leaves the label where the cell lays it out.
    void setValueFrame(const QRect& frame);
    // A picture at `frame` in place of the value label; a null picture shows none and brings the label back.
    void setPicture(const QImage& picture, const QRect& frame);

    QLabel* pictureView = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeViews();

    QRect valueFrame;
};

// The detail of one market information item, beside the list: nine rows (name,
// five classifications, competing product, the detail text and the picture),
// read for the item id the list left under "myInfoID". It loads once, behind the
// busy layer, and fetches the picture in the same work.
class InfoDetailViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 678;        // points
    static constexpr int kHeight = 698;       // points
    static constexpr int kRowHeight = 46;     // points
    static constexpr int kPictureWidth = 270; // points: wider pictures are scaled down to it
    static constexpr int kValueWidth = 500;   // points: the detail text's line width

    // Where a picture of `size` lies in its row, and the row's height (46 without one).
    static QRect pictureFrame(const QSize& size);
    static int pictureRowHeight(const QSize& size);
    // The detail text's row height: its lines plus 29, 46 when there is none.
    static int detailRowHeight(const QString& text);

    explicit InfoDetailViewController(QWidget* parent = nullptr);

    QString value;
    QJsonArray jsonArray;

    // The eight texts in row order (name .. detail).
    const QStringList& values() const { return paramValues; }
    QImage picture() const { return image; }
    TableView* table = nullptr;

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void canel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Loaded {
        QJsonValue reply;
        QImage picture;
    };
    void buildLayout();
    void viewWillAppear();
    void endLoading(const Loaded& result);

    QStringList paramValues;
    QImage image;
};
