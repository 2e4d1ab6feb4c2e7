#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QObject;

// Renderings of the few pictures a screen shows at every opening (a strip's background, a gauge's
// dial), kept for the rest of the run so that an SVG is rendered once, not at every opening or
// paint. A screen can have its pictures rendered ahead on a worker thread, so that its first frame
// finds them ready; the first SVG of a run then also loads the drawing plugin on that worker.
// Rendering into a QImage is safe off the GUI thread; the pictures are small, and only those named
// here are kept: every other image is read where it is used (ImageResource).
namespace PictureCache {

// A picture file drawn at a size (its own size when the size is invalid).
struct Picture {
    QString path;
    QSize size;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// The compiled-in picture of an image name, as ImageResource finds it, at `size` (an empty path
// when the name has no file).
Picture named(const QString& name, const QSize& size = QSize());

// The kept rendering: the first call renders it on the calling thread (or waits for a worker
// already rendering it); later calls, on any thread, return the kept image. Null for a picture
// without a file.
QImage kept(const Picture& picture);
// A rendering of the picture is kept or under way.
bool holds(const Picture& picture);

// The kept rendering in the form the screen draws it from, for the image views and buttons that
// show it: the pixmap is made from the kept image once and then shared, so that showing the
// picture again copies nothing (making a pixmap of an opaque picture converts, that is copies,
// every pixel). GUI thread only; the pixmaps go with the application object. Null for a picture
// without a file.
QPixmap keptPixmap(const Picture& picture);

// Renders on a worker thread those of the pictures not kept yet, and keeps them. Returns at once,
// the pictures held (under way) from then on;
// the worker is joined when the event loop ends or the application object goes. Without an
// application object nothing is done.
void prepare(const QList<Picture>& pictures);
// Every one of the pictures is rendered and kept (none is still being rendered).
bool isPrepared(const QList<Picture>& pictures);
// A worker is rendering the picture now: taking it would wait for that worker.
bool isRendering(const Picture& picture);

// Runs `then` on the GUI thread once the picture's rendering is kept, unless `context` is gone by
// then: at once when it is kept already, else from the event loop after the worker rendering it is
// done (a picture nobody renders yet is given to a worker first). So a screen shows a picture that
// is still being rendered when it comes, instead of holding the GUI thread until it does. GUI
// thread only.
void whenPrepared(const Picture& picture, QObject* context, std::function<void()> then);

} // namespace PictureCache
