#include "PaintWatch.h"

#include "platform/media/VideoPicture.h"

#include <QHash>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using F = QVideoFrameFormat;
using Rgb = std::array<double, 3>;   // red, green, blue, 0 to 255, not rounded
using Quarters = std::array<int, 4>; // bars' colours, left to right and top to bottom

// The colour standards' weights of red and blue in the luma.
struct Matrix {
    double kr, kb;
};
constexpr Matrix kBt601{0.299, 0.114};
constexpr Matrix kBt709{0.2126, 0.0722};

struct YCbCr {
    int y, cb, cr;
};

// A colour (each of red, green, blue from 0 to 1) as a coder stores it: in video range
// (luma 16 to 235, chroma 16 to 240) or full range (0 to 255), rounded.
YCbCr encode(double r, double g, double b, Matrix m, bool full) {
    const double y = m.kr * r + (1 - m.kr - m.kb) * g + m.kb * b;
    const double pb = (b - y) / (2 * (1 - m.kb));
    const double pr = (r - y) / (2 * (1 - m.kr));
    const auto level = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    if (full) {
        return {level(y * 255), level(128 + pb * 255), level(128 + pr * 255)};
    }
    return {level(16 + y * 219), level(128 + pb * 224), level(128 + pr * 224)};
}

// The screen's colour for a stored luma (a fraction of a level where the picture lies between
// two pixels of a ramp) and chroma, reckoned exactly.
Rgb decode(double luma, double cb, double cr, Matrix m, bool full) {
    const double y = full ? luma / 255 : (luma - 16) / 219;
    const double pb = full ? (cb - 128) / 255 : (cb - 128) / 224;
    const double pr = full ? (cr - 128) / 255 : (cr - 128) / 224;
    const double r = y + 2 * (1 - m.kr) * pr;
    const double b = y + 2 * (1 - m.kb) * pb;
    const double g = (y - m.kr * r - m.kb * b) / (1 - m.kr - m.kb);
    const auto level = [](double v) { return std::clamp(v * 255, 0.0, 255.0); };
    return {level(r), level(g), level(b)};
}

Rgb decode(const YCbCr& c, Matrix m, bool full) {
    return decode(c.y, c.cb, c.cr, m, full);
}

// A frame in `format` (planar or semi-planar 4:2:0, packed 4:2:2) whose pixel at x, y is `at(x, y)`;
// a chroma sample takes the colour of the first pixel it covers.
QVideoFrame makeFrame(F::PixelFormat format, const QSize& size, F::ColorSpace marked, bool full,
                      const std::function<YCbCr(int, int)>& at) {
    F layout(size, format);
    layout.setColorSpace(marked);
    layout.setColorRange(full ? F::ColorRange_Full : F::ColorRange_Video);
    QVideoFrame frame(layout);
    if (!frame.map(QVideoFrame::WriteOnly)) {
        return {};
    }
    const bool packed = format == F::Format_YUYV || format == F::Format_UYVY;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); x += 2) {
            const YCbCr left = at(x, y);
            const YCbCr right = at(x + 1, y);
            if (packed) {
                uchar* pair = frame.bits(0) + y * frame.bytesPerLine(0) + 2 * x;
                const bool yuyv = format == F::Format_YUYV;
                pair[yuyv ? 0 : 1] = uchar(left.y);
                pair[yuyv ? 2 : 3] = uchar(right.y);
                pair[yuyv ? 1 : 0] = uchar(left.cb);
                pair[yuyv ? 3 : 2] = uchar(left.cr);
                continue;
            }
            uchar* luma = frame.bits(0) + y * frame.bytesPerLine(0) + x;
            luma[0] = uchar(left.y);
            luma[1] = uchar(right.y);
            if (y % 2 != 0) {
                continue;
            }
            if (format == F::Format_NV12) {
                uchar* chroma = frame.bits(1) + y / 2 * frame.bytesPerLine(1) + x;
                chroma[0] = uchar(left.cb);
                chroma[1] = uchar(left.cr);
            } else {
                frame.bits(1)[y / 2 * frame.bytesPerLine(1) + x / 2] = uchar(left.cb);
                frame.bits(2)[y / 2 * frame.bytesPerLine(2) + x / 2] = uchar(left.cr);
            }
        }
    }
    frame.unmap();
    return frame;
}

// The test pictures.
enum class Pattern {
    Flat, // 75 % white
    Ramp, // black to white, left to right
    Bars, // 75 % colour bars: white, yellow, cyan, green, magenta, red, blue
};

constexpr std::array<std::array<double, 3>, 7> kBars = {
    {{.75, .75, .75}, {.75, .75, 0}, {0, .75, .75}, {0, .75, 0}, {.75, 0, .75}, {.75, 0, 0}, {0, 0, .75}}};

int barOf(double x, int width) {
    return std::clamp(int(x * 7 / width), 0, 6);
}

// The pattern's stored colour at a source pixel.
YCbCr patternAt(Pattern pattern, int x, int width, Matrix m, bool full) {
    switch (pattern) {
    case Pattern::Flat:
        return encode(.75, .75, .75, m, full);
    case Pattern::Ramp: {
        const double black = full ? 0 : 16;
        const double white = full ? 255 : 235;
        return {int(std::lround(black + (white - black) * x / (width - 1))), 128, 128};
    }
    case Pattern::Bars: {
        const auto& bar = kBars[size_t(barOf(x, width))];
        return encode(bar[0], bar[1], bar[2], m, full);
    }
    }
    return {};
}

QVideoFrame patternFrame(Pattern pattern, F::PixelFormat format, const QSize& size, F::ColorSpace marked,
                         Matrix m, bool full) {
    std::vector<YCbCr> line(size_t(size.width() + 1));
    for (int x = 0; x <= size.width(); ++x) {
        line[size_t(x)] = patternAt(pattern, std::min(x, size.width() - 1), size.width(), m, full);
    }
    return makeFrame(format, size, marked, full, [&line](int x, int) { return line[size_t(x)]; });
}

// The exact colour of the pattern where output pixel `x` of a picture `shownWidth` wide lies on
// the source; none near an edge of the picture or of a bar, where the filters blend neighbours.
std::optional<Rgb> patternWant(Pattern pattern, int x, int shownWidth, int width, Matrix m, bool full) {
    const double step = double(width) / shownWidth; // source pixels per output pixel
    const double at = (x + 0.5) * step - 0.5;
    // The reduction's filter is four output pixels wide, the enlargement's two source pixels;
    // the chroma of 4:2:x is half as wide again.
    const double reach = 3 * std::max(step, 1.0) + 3;
    switch (pattern) {
    case Pattern::Flat:
        return decode(patternAt(pattern, 0, width, m, full), m, full);
    case Pattern::Ramp: {
        if (at < reach || at > width - 1 - reach) {
            return std::nullopt;
        }
        // Reduced, the filter averages many stored pixels, rounded up and down: the ramp's own
        // line. Enlarged, a pixel between two stored ones: the line between their levels.
        const double black = full ? 0 : 16;
        const double white = full ? 255 : 235;
        const int left = int(at);
        const double into = at - left;
        const double luma = step > 1 ? black + (white - black) * at / (width - 1)
                                     : (1 - into) * patternAt(pattern, left, width, m, full).y +
                                           into * patternAt(pattern, left + 1, width, m, full).y;
        return decode(luma, 128, 128, m, full);
    }
    case Pattern::Bars: {
        const double barWidth = double(width) / 7;
        const double into = at - barOf(at, width) * barWidth;
        if (into < reach || barWidth - into < reach) {
            return std::nullopt;
        }
        return decode(patternAt(pattern, int(at), width, m, full), m, full);
    }
    }
    return std::nullopt;
}

// The largest difference of red, green or blue between the picture `shot` shows in `shown` and
// what `want` says each pixel must be (a few lines apart), told where it is.
struct Miss {
    double levels = 0;
    QString where;
};

Miss worstMiss(const QImage& shot, const QRect& shown, const std::function<std::optional<Rgb>(int)>& want) {
    std::vector<std::optional<Rgb>> wanted(size_t(shown.width()));
    for (int x = 0; x < shown.width(); ++x) {
        wanted[size_t(x)] = want(x);
    }
    Miss worst;
    // The patterns are the same from top to bottom: nine lines, the first and last a few pixels in.
    for (int line = 0; line < 9; ++line) {
        const int y = shown.top() + 4 + line * (shown.height() - 9) / 8;
        const auto* pixels = reinterpret_cast<const QRgb*>(shot.constScanLine(y)) + shown.left();
        for (int x = 0; x < shown.width(); ++x) {
            const std::optional<Rgb>& colour = wanted[size_t(x)];
            if (!colour) {
                continue;
            }
            const Rgb has = {double(qRed(pixels[x])), double(qGreen(pixels[x])), double(qBlue(pixels[x]))};
            for (size_t c = 0; c < 3; ++c) {
                const double off = std::abs(has[c] - (*colour)[c]);
                if (off > worst.levels) {
                    worst.levels = off;
                    worst.where = QString("at %1,%2 of %3x%4: %5,%6,%7 for %8,%9,%10")
                                      .arg(x)
                                      .arg(y - shown.top())
                                      .arg(shown.width())
                                      .arg(shown.height())
                                      .arg(has[0])
                                      .arg(has[1])
                                      .arg(has[2])
                                      .arg((*colour)[0], 0, 'f', 1)
                                      .arg((*colour)[1], 0, 'f', 1)
                                      .arg((*colour)[2], 0, 'f', 1);
                }
            }
        }
    }
    return worst;
}

// A frame whose quarters, left to right and top to bottom, are the colours given (75 % bars' colours).
QVideoFrame quarteredFrame(const QSize& size, const Quarters& bars) {
    const auto at = [&](int x, int y) {
        const auto& bar =
            kBars[size_t(bars[size_t((y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1))])];
        return encode(bar[0], bar[1], bar[2], kBt709, false);
    };
    return makeFrame(F::Format_YUV420P, size, F::ColorSpace_BT709, false, at);
}

// What is wrong with the picture `shot` shows in `shown` for a frame quartered as `bars`: the colour
// of each quarter's middle and of its corner (two pixels in), and the black just outside; empty if
// nothing is.
QString quartersWrong(const QImage& shot, const QRect& shown, const Quarters& bars) {
    const QRect area = shot.rect();
    for (const QPoint& outside : {shown.topLeft() - QPoint(3, 3), shown.bottomRight() + QPoint(3, 3)}) {
        const QPoint clamped(std::clamp(outside.x(), 0, area.right()),
                             std::clamp(outside.y(), 0, area.bottom()));
        if (!shown.contains(clamped) && shot.pixelColor(clamped) != QColor(Qt::black)) {
            return QString("%1,%2 outside the picture is %3")
                .arg(clamped.x())
                .arg(clamped.y())
                .arg(shot.pixelColor(clamped).name());
        }
    }
    const int w = shown.width();
    const int h = shown.height();
    for (int q = 0; q < 4; ++q) {
        const int left = shown.left() + (q % 2) * (w / 2);
        const int top = shown.top() + (q / 2) * (h / 2);
        const QPoint middle(left + w / 4, top + h / 4);
        const QPoint corner(q % 2 ? shown.right() - 2 : shown.left() + 2,
                            q / 2 ? shown.bottom() - 2 : shown.top() + 2);
        const auto& bar = kBars[size_t(bars[size_t(q)])];
        const Rgb want = decode(encode(bar[0], bar[1], bar[2], kBt709, false), kBt709, false);
        for (const QPoint& at : {middle, corner}) {
            const QColor got = shot.pixelColor(at);
            if (std::abs(got.red() - want[0]) > 6 || std::abs(got.green() - want[1]) > 6 ||
                std::abs(got.blue() - want[2]) > 6) {
                return QString("quarter %1 at %2,%3 is %4").arg(q).arg(at.x()).arg(at.y()).arg(got.name());
            }
        }
    }
    return {};
}

// The places a picture is shown at: the product player's, full screen (the window less the control
// bar), the camera sheet's.
const QRect kPlayer(7, 31, 662, 336);
const QRect kFullScreen(0, 0, 1024, 716);
const QSize kCameraSheet(1024, 684);

} // namespace

// The picture of the movie player and of the camera's preview (VideoPicture): its levels, its
// colour standards and turns, and its conversions as its size changes.
class VideoPictureTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() { stage.reset(); }

    void cleanupTestCase() { madeFrames.clear(); }

    // Flat 75 % white, a ramp and colour bars come out within a level of their exact colours
    // wherever they are shown: the player's picture, full screen, the camera sheet, and other
    // widths, whether the library's rounding at that width is its fast one or not. The sources
    // are a movie's (1080p 4:2:0, planar as software decoders give it and semi-planar as
    // hardware does, marked high definition) and a webcam's (640 x 480 packed 4:2:2, and its
    // motion JPEG decoded to planar 4:2:0 in full range), unmarked.
    void levels_areExactAtEverySize_data() {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QSize>("place");
        struct Source {
            const char* name;
            F::PixelFormat format;
            QSize size;
            bool full;
            bool camera;
        };
        const Source sources[] = {
            {"movie YUV420P", F::Format_YUV420P, QSize(1920, 1080), false, false},
            {"movie NV12", F::Format_NV12, QSize(1920, 1080), false, false},
            {"webcam YUYV", F::Format_YUYV, QSize(640, 480), false, true},
            {"webcam UYVY", F::Format_UYVY, QSize(640, 480), false, true},
            {"webcam motion JPEG, YUV420P full range", F::Format_YUV420P, QSize(640, 480), true, true},
        };
        struct Place {
            const char* name;
            QSize size;
        };
        const Place places[] = {{"the player", kPlayer.size()},     {"full screen", kFullScreen.size()},
                                {"the camera sheet", kCameraSheet}, {"597 wide", QSize(597, 597)},
                                {"662 wide", QSize(662, 662)},      {"960 wide", QSize(960, 960)},
                                {"1024 wide", QSize(1024, 1024)}};
        const std::pair<Pattern, const char*> patterns[] = {
            {Pattern::Flat, "75% white"}, {Pattern::Ramp, "ramp"}, {Pattern::Bars, "bars"}};
        for (const auto& [pattern, patternName] : patterns) {
            for (const Source& source : sources) {
                QList<int> shownWidths;
                for (const Place& place : places) {
                    if (!source.camera && QByteArray(place.name) == "the camera sheet") {
                        continue;
                    }
                    // A place where the picture is as wide as at one before is the same case.
                    const QSize shown = VideoPicture::fitted(source.size, QRect(QPoint(), place.size)).size();
                    if (shownWidths.contains(shown.width())) {
                        continue;
                    }
                    shownWidths << shown.width();
                    QTest::addRow("%s, %s, %s (%dx%d)", patternName, source.name, place.name, shown.width(),
                                  shown.height())
                        << int(pattern) << int(source.format) << source.size << source.full << place.size;
                }
            }
        }
    }

    void levels_areExactAtEverySize() {
        QFETCH(int, pattern);
        QFETCH(int, format);
        QFETCH(QSize, source);
        QFETCH(bool, full);
        QFETCH(QSize, place);
        // High definition is reckoned as BT.709, the rest as BT.601.
        const bool hd = source.height() >= 720;
        const Matrix m = hd ? kBt709 : kBt601;
        // Each source is made once for all its places.
        const QString key = QString("%1 %2 %3x%4 %5")
                                .arg(pattern)
                                .arg(format)
                                .arg(source.width())
                                .arg(source.height())
                                .arg(full);
        if (!madeFrames.contains(key)) {
            madeFrames.insert(key, patternFrame(Pattern(pattern), F::PixelFormat(format), source,
                                                hd ? F::ColorSpace_BT709 : F::ColorSpace_Undefined, m, full));
        }
        VideoPicture picture;
        picture.resize(place);
        picture.videoSink()->setVideoFrame(madeFrames.value(key));
        const QImage shot = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect shown = VideoPicture::fitted(source, picture.rect());
        const Miss miss = worstMiss(shot, shown, [&](int x) {
            return patternWant(Pattern(pattern), x, shown.width(), source.width(), m, full);
        });
        QVERIFY2(miss.levels <= 1.0,
                 qPrintable(QString("%1 levels off %2").arg(miss.levels).arg(miss.where)));
    }

    // A frame's colour standard is taken from its mark where it has one: a standard-definition
    // frame marked BT.709 (as many decoders mark a small movie) and a high-definition one marked
    // BT.601; an unmarked frame goes by its size. Colour bars show exact in either.
    void colourStandard_isTakenFromTheFrame_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("marked");
        QTest::newRow("640x360 marked BT.709") << QSize(640, 360) << int(F::ColorSpace_BT709);
        QTest::newRow("1280x720 marked BT.601") << QSize(1280, 720) << int(F::ColorSpace_BT601);
    }

    void colourStandard_isTakenFromTheFrame() {
        QFETCH(QSize, source);
        QFETCH(int, marked);
        const Matrix m = marked == F::ColorSpace_BT709 ? kBt709 : kBt601;
        VideoPicture picture;
        picture.resize(kPlayer.size());
        picture.videoSink()->setVideoFrame(
            patternFrame(Pattern::Bars, F::Format_YUV420P, source, F::ColorSpace(marked), m, false));
        const QImage shot = picture.grab().toImage();
        const QRect shown = VideoPicture::fitted(source, picture.rect());
        const Miss miss = worstMiss(shot, shown, [&](int x) {
            return patternWant(Pattern::Bars, x, shown.width(), source.width(), m, false);
        });
        QVERIFY2(miss.levels <= 1.0,
                 qPrintable(QString("%1 levels off %2").arg(miss.levels).arg(miss.where)));
    }

    // A frame to be shown turned a quarter (a phone's upright movie) shows upright with its own
    // proportions, fitted on black, its quarters where the turn puts them.
    void quarterTurn_showsTurnedWithItsProportions_data() {
        QTest::addColumn<int>("angle");
        QTest::addColumn<Quarters>("shows"); // the bars' quarters on the screen
        // The frame's quarters are white, yellow, cyan, green; turned clockwise, its top left
        // corner goes to the top right.
        QTest::newRow("90") << int(QVideoFrame::Rotation90) << Quarters{2, 0, 3, 1};
        QTest::newRow("270") << int(QVideoFrame::Rotation270) << Quarters{1, 3, 0, 2};
    }

    void quarterTurn_showsTurnedWithItsProportions() {
        QFETCH(int, angle);
        QFETCH(Quarters, shows);
        QVideoFrame frame = quarteredFrame(QSize(640, 360), {0, 1, 2, 3});
        frame.setRotationAngle(QVideoFrame::RotationAngle(angle));
        VideoPicture picture;
        picture.resize(kPlayer.size());
        picture.videoSink()->setVideoFrame(frame);
        const QRect shown = VideoPicture::fitted(QSize(360, 640), picture.rect());
        QCOMPARE(shown, QRect(236, 0, 189, 336));
        const QImage shot = picture.grab().toImage();
        const QString wrong = quartersWrong(shot, shown, shows);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Where a picture of the frame's own proportions would be, the sides are black.
        for (const QPoint& side : {QPoint(150, 168), QPoint(510, 168)}) {
            QCOMPARE(shot.pixelColor(side), QColor(Qt::black));
        }
    }

    // Shown in the player, then full screen, then in the player again, a playing picture shows
    // each new frame at its new size, whole and in its place.
    void sizeChange_showsTheNewFramesAtTheNewSize() {
        VideoPicture picture(stage.get());
        picture.setGeometry(kPlayer);
        picture.show();
        const QSize source(1280, 720);
        const std::array<Quarters, 3> frames = {{{0, 1, 2, 3}, {4, 5, 6, 0}, {3, 6, 1, 4}}};
        const std::array<QRect, 3> places = {kPlayer, kFullScreen, kPlayer};
        for (size_t step = 0; step < frames.size(); ++step) {
            picture.setGeometry(places[step]);
            picture.videoSink()->setVideoFrame(quarteredFrame(source, frames[step]));
            const QRect shown = VideoPicture::fitted(source, picture.rect());
            QString wrong;
            QTRY_VERIFY2((wrong = quartersWrong(picture.grab().toImage(), shown, frames[step])).isEmpty(),
                         qPrintable(QString("step %1: %2").arg(step).arg(wrong)));
        }
    }

    // While no new frame comes (a paused movie, a still camera), the picture's thread converts
    // nothing, however often the picture is painted.
    void noNewFrame_convertsNothing() {
        VideoPicture picture(stage.get());
        picture.setGeometry(kPlayer);
        picture.show();
        picture.videoSink()->setVideoFrame(quarteredFrame(QSize(1280, 720), {0, 1, 2, 3}));
        const QRect shown = VideoPicture::fitted(QSize(1280, 720), picture.rect());
        QTRY_VERIFY(quartersWrong(picture.grab().toImage(), shown, {0, 1, 2, 3}).isEmpty());
        QTRY_COMPARE(picture.threadConversions(), 1);
        QCOMPARE(picture.conversions(), 1);

        // Painted again, whole and in part, and partly covered meanwhile.
        int paints = 0;
        PaintWatch watch(&picture, [&paints] { ++paints; });
        QWidget cover(stage.get());
        cover.setAutoFillBackground(true);
        cover.setGeometry(0, 0, 200, 100);
        for (int round = 0; round < 4; ++round) {
            const int before = paints;
            cover.setVisible(round % 2 == 0);
            cover.raise();
            if (round == 3) {
                picture.update(shown.adjusted(50, 50, -50, -50));
            } else {
                picture.update();
            }
            QTRY_VERIFY(paints > before);
            QVERIFY(quartersWrong(picture.grab().toImage(), shown, {0, 1, 2, 3}).isEmpty());
        }
        QCOMPARE(picture.threadConversions(), 1);
        QCOMPARE(picture.conversions(), 1);
    }

private:
    std::unique_ptr<QWidget> stage;
    QHash<QString, QVideoFrame> madeFrames; // the levels' test frames, made once
};

QTEST_MAIN(VideoPictureTest)
#include "tst_videopicture.moc"
