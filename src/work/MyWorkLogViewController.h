#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"
#include "work/AddWorkInterviewLogViewController.h"
#include "work/AddWorkLogViewController.h"
#include "work/ImageViewController.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

// The manager's own work and visit logs, menu entry "myWorkLog" at tag 90005:
// a paged list whose rows show each log with the thumbnail of its photo; a tap
// on a thumbnail opens the photo at full size over the screen. It removes the
// menu's overlay when a page has come back.
class MyWorkLogViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;
    static constexpr int kHeight = 698;
    static constexpr int kRowHeight = 200;
    static QString placeholderName() { return QStringLiteral("pic_3.png"); }

    // Where the full photo sits in a view of `view` size: the scroll content's
    // size, the picture's centre and the close button's centre.
    struct PhotoLayout {
        QSize contentSize;
        QPoint pictureCentre;
        QPoint closeCentre;
    };
    static PhotoLayout photoLayout(QSize picture, QSize view);

    explicit MyWorkLogViewController(QWidget* parent = nullptr);

    int numberOfRows(TableView*, int) override;
    double heightForRow(TableView*, const IndexPath&) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    PullingRefreshTableView* tableView() const { return pages->table(); }
    int pageNumber() const { return pages->pageNumber(); }
    const QStringList& names() const { return listName; }
    const QStringList& contacts() const { return listServName; }
    // The row's thumbnail once its fetch has finished (the placeholder when it
    // found none), kept at the size the cell shows it.
    bool thumbnailReady(int row) const { return imageindex.contains(row); }
    bool thumbnailOpens(int row) const { return thumbnailReady(row) && !placeholderRows.contains(row); }
    QImage thumbnail(int row) const { return listPictureDic.value(row); }
    // Rows whose thumbnail fetch is under way or waits for a worker.
    QList<int> thumbnailsUnderWay() const { return inFlight.values(); }
    ImageViewController* photoView() const { return imageV; }
    AddWorkLogViewController* workLogForm() const { return workLog; }
    AddWorkInterviewLogViewController* visitLogForm() const { return worknterviewLog; }

public slots:
    void canel();
    void singTap(int row);
    void removeImage();
    void creatNormalLog();
    void creatInterviewLog();

private:
    struct Thumbnail {
        QImage picture;
    };
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    void fetchThumbnail(int row);
    void showThumbnail(int row, const QImage& picture);
    void dropThumbnailsOffScreen();
    void showPhoto(const QImage& picture, const QPoint& tapped);
    template <typename Form> void openForm(QPointer<Form>& held);

    PagedList* pages = nullptr;
    QStringList listId, listName, listData, listLink, listworkDetail, listNumber, listServName;
    QHash<int, QImage> listPictureDic;
    QSet<int> imageindex;      // rows whose thumbnail fetch has finished
    QSet<int> inFlight;        // rows whose thumbnail fetch is under way
    QSet<int> placeholderRows; // finished rows that found no photo
    QImage placeholderPicture; // one picture shared by every such row
    bool droppingOffScreen = false;
    QPointer<ImageViewController> imageV;
    QPointer<AddWorkLogViewController> workLog;
    QPointer<AddWorkInterviewLogViewController> worknterviewLog;
};
