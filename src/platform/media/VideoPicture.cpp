#include "platform/media/VideoPicture.h"

#include "platform/media/FrameScaler.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QVideoSink>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One thread per picture, started with its first frame on show: it converts the
// newest frame given to it, and a frame given while another is converted takes
// the place of any that waits, so a slow conversion drops frames instead of
// falling behind. Each image is handed back through `done`, on this thread.
class VideoPicture::Worker {
public:
    explicit Worker(std::function<void(const QImage&, quint64)> handBack) : done(std::move(handBack)) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            waiting.reset();
        }
        wake.notify_one();
        if (thread.joinable()) {
            thread.join(); // at most the conversion under way
        }
    }

    // `ratio` is the screen's device pixel ratio, which the image carries.
    void convert(const QVideoFrame& frame, const QSize& size, qreal ratio, quint64 number) {
        {
            std::lock_guard lock(mutex);
            waiting = Job{frame, size, ratio, number};
            if (!thread.joinable()) {
                thread = std::thread([this] { run(); });
            }
        }
        wake.notify_one();
    }

    int conversions() const { return made.load(std::memory_order_relaxed); }

private:
    struct Job {
        QVideoFrame frame;
        QSize size;
        qreal ratio;
        quint64 number;
    };

    void run() {
        FrameScaler scaler;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || waiting.has_value(); });
                if (stopping) {
                    return;
                }
                job = std::move(*waiting);
                waiting.reset();
            }
            QImage image = scaler.scaled(job.frame, job.size);
            made.fetch_add(1, std::memory_order_relaxed);
            image.setDevicePixelRatio(job.ratio);
            job.frame = QVideoFrame(); // the decoder's buffer goes back from here
            done(image, job.number);
        }
    }

    std::function<void(const QImage&, quint64)> done;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> waiting;
    bool stopping = false;
    std::atomic<int> made{0};
    std::thread thread;
};

VideoPicture::VideoPicture(QWidget* parent, QVideoSink* feed)
    : QWidget(parent), sink(feed ? feed : new QVideoSink(this)), scaler(std::make_unique<FrameScaler>()) {
    setObjectName(QStringLiteral("videoPicture"));
    setProperty("videoSink", QVariant::fromValue<QObject*>(sink));
    // Every pixel is painted (the picture and the black around it).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The sink may be fed on a decoder's thread: the frame comes here through the event loop,
    // marked with the source it came from, and a frame whose source was replaced meanwhile is
    // dropped. Queued before the movie was replaced and taken after, it would show the movie
    // before in the next one's place and count as the next one's first picture.
    QObject::connect(
        sink, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& next) {
            const quint64 from = feeding.load();
            if (QThread::currentThread() == thread()) {
                if (from == accepted) {
                    receive(next);
                }
                return;
            }
            QMetaObject::invokeMethod(
                this,
                [this, next, from] {
                    if (from == accepted) {
                        receive(next);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // The worker is stopped and joined before the picture's QObject goes, so it
    // never posts to a picture that is gone; what it posted is dropped with it.
    worker = std::make_unique<Worker>([this](const QImage& image, quint64 number) {
        QMetaObject::invokeMethod(
            this, [this, image, number] { arrived(image, number); }, Qt::QueuedConnection);
    });
}

VideoPicture::~VideoPicture() {
    worker.reset();
}

int VideoPicture::threadConversions() const {
    return worker->conversions();
}

bool VideoPicture::onShow() const {
    return isVisible() && !visibleRegion().isEmpty();
}

QRect VideoPicture::place() const {
    return fitted(frame.isValid() ? FrameScaler::shownSize(frame) : shown.size(), rect());
}

QSize VideoPicture::pixels(const QRect& area) const {
    return (QSizeF(area.size()) * devicePixelRatioF()).toSize();
}

void VideoPicture::receive(const QVideoFrame& next) {
    take(next);
    if (next.isValid() && frameArrived) {
        frameArrived();
    }
}

void VideoPicture::take(const QVideoFrame& next) {
    if (!next.isValid()) {
        forget(); // the player has no picture any more (stopped, unloaded)
        return;
    }
    const QRect before = place();
    frame = next;
    ++frameNumber;
    const QRect now = place();
    if (!onShow()) {
        return; // converted when it is painted, if it is before the next one comes
    }
    if (now != before) {
        update(); // the black around it changes too
    }
    if (FrameScaler::convertsAnywhere(frame.pixelFormat())) {
        convertAhead();
    } else {
        update(now); // converted by the paint
    }
}

void VideoPicture::convertAhead() {
    const QSize size = pixels(place());
    if (size.isEmpty()) {
        return;
    }
    askedNumber = frameNumber;
    askedSize = size;
    ++converted;
    worker->convert(frame, size, devicePixelRatioF(), frameNumber);
}

// An image from the worker: shown unless a newer one is, or the picture was cleared since.
void VideoPicture::arrived(const QImage& image, quint64 number) {
    // The same frame comes again when the picture changed size meanwhile.
    if (number < shownNumber || number > frameNumber || image.isNull()) {
        return;
    }
    shown = image;
    shownNumber = number;
    update(place());
}

void VideoPicture::clear() {
    expect(accepted + 1);
    feeding.store(accepted);
}

void VideoPicture::expect(quint64 stamp) {
    accepted = stamp;
    forget();
}

void VideoPicture::forget() {
    frame = QVideoFrame();
    ++frameNumber;
    shown = QImage();
    shownNumber = frameNumber; // nothing converted before now shows
    update();
}

void VideoPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The newest frame again, for the new place; the paint meanwhile draws the image before, fitted.
    if (frame.isValid() && onShow() && FrameScaler::convertsAnywhere(frame.pixelFormat())) {
        convertAhead();
    }
}

QRect VideoPicture::fitted(const QSize& source, const QRect& bounds) {
    if (source.isEmpty() || bounds.isEmpty()) {
        return {};
    }
    const QSize size = source.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRect(bounds.x() + (bounds.width() - size.width()) / 2,
                 bounds.y() + (bounds.height() - size.height()) / 2, size.width(), size.height());
}

void VideoPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect target = place();
    const QSize size = pixels(target);
    const bool ready = shownNumber == frameNumber && shown.size() == size;
    const bool onItsWay = askedNumber == frameNumber && askedSize == size;
    if (frame.isValid() && !ready && !onItsWay) {
        // A frame that came while the picture was hidden or covered, a picture just shown or
        // grabbed, or a layout only Qt converts: converted here, once.
        shown = scaler->scaled(frame, size);
        shown.setDevicePixelRatio(devicePixelRatioF());
        shownNumber = frameNumber;
        ++converted;
    }
    // Black around the picture (all of it without one), the picture over the rest.
    for (const QRect& band : QRegion(event->rect()).subtracted(QRegion(target))) {
        painter.fillRect(band, Qt::black);
    }
    if (target.isEmpty()) {
        return;
    }
    if (shown.isNull()) {
        painter.fillRect(target, Qt::black);
    } else if (shown.size() == size) {
        painter.drawImage(target.topLeft(), shown); // a copy, pixel for pixel
    } else {
        // The image before, while the worker converts the frame for a new size.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
}
