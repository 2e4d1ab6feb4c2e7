#include "core/ShellHost.h"

namespace {
ShellHost::Maker& registered() {
    static ShellHost::Maker maker;
    return maker;
}

QList<PictureCache::Picture>& homePictures() {
    static QList<PictureCache::Picture> pictures;
    return pictures;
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
