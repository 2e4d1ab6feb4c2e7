/*
 * Keeps what the main shell registers in function-local statics and hands it out on request. Each
 * setter replaces the earlier value as a whole, so the setters have to run before makeShell() and
 * the matching prepare call, which otherwise work with empty values. The prepare calls leave the
 * stored values in place and can be repeated.
 */
#include "core/ShellHost.h"

#include "platform/FontWarmUp.h"

namespace {
ShellHost::Maker& registered() {
    static ShellHost::Maker maker;
    return maker;
}

QList<PictureCache::Picture>& homePictures() {
    static QList<PictureCache::Picture> pictures;
    return pictures;
}

struct HomeFonts {
    QList<QFont> fonts;
    QString letters;
};

std::function<void()>& homeDrawings() {
    static std::function<void()> prepare;
    return prepare;
}

HomeFonts& homeFonts() {
    static HomeFonts fonts;
    return fonts;
}
} // namespace

void ShellHost::setMaker(Maker maker) {
    registered() = std::move(maker);
}

QWidget* ShellHost::makeShell(QWidget* parent) {
    if (registered()) {
        return registered()(parent);
    }
    // A program that never registered its shell still gets a screen to lay.
    qWarning("no main shell registered");
    return new QWidget(parent);
}

void ShellHost::setPictures(QList<PictureCache::Picture> pictures) {
    homePictures() = std::move(pictures);
}

void ShellHost::preparePictures() {
    PictureCache::prepare(homePictures());
}

void ShellHost::setFonts(QList<QFont> fonts, QString letters) {
    homeFonts() = {std::move(fonts), std::move(letters)};
}

void ShellHost::prepareFonts() {
    FontWarmUp::prepareInIdleTime(homeFonts().fonts, homeFonts().letters);
}

void ShellHost::setDrawings(std::function<void()> prepare) {
    homeDrawings() = std::move(prepare);
}

void ShellHost::prepareDrawings() {
    // Calling an empty std::function throws std::bad_function_call, so a shell that set no
    // drawings is skipped here.
    if (homeDrawings()) {
        homeDrawings()();
    }
}
