#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;

// The layouts name their images ("arrow1.png", "text.png"). An image is looked
// up among the compiled-in resources under ":/images/"; a name without a file
// shows nothing. The name a view shows is kept on the view, so that code and
// tests can ask which image a control carries.
namespace ImageResource {

// The image at its own size, or stretched to `size`. Stretching does not smooth: the
// large images are soft gradients, and smoothing them would slow the first frame.
QPixmap pixmap(const QString& name, const QSize& size = QSize());
// A compiled-in picture file (PNG, or SVG drawn at `size`) at its own size or at
// `size`; a null image when the file cannot be read.
QImage readFile(const QString& path, const QSize& size = QSize());

// An image view's image. A picture prepared for a screen (PictureCache) that its worker is still
// rendering shows once it is rendered; the view shows none until then.
void setImage(QLabel* view, const QString& name);
// A button's image for its normal state; a picture still being rendered shows as setImage's does.
void setButtonImage(QAbstractButton* button, const QString& name);
// A button's background image for its normal state; an empty name clears it.
void setButtonBackgroundImage(QAbstractButton* button, const QString& name);
// A plain view's background image, stretched to the view and drawn under its
// children (a table cell's content view); an empty name clears it.
void setViewBackgroundImage(QWidget* view, const QString& name);

QString imageName(const QWidget* view);
QString backgroundImageName(const QWidget* view);

} // namespace ImageResource

// A named image stretched over the whole view, drawn at each paint straight
// onto the screen (unsmoothed, like pixmap()). It keeps no stretched copy: for a
// full-screen background, making that copy costs several times what drawing
// the small image stretched does. An opaque image, so nothing under it is painted.
class StretchedImage : public QWidget {
public:
    StretchedImage(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture;
};
