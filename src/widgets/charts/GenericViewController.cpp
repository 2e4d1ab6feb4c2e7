/*
 * Builds a title label and a back button as hidden children of the screen, and turns a click on
 * the button into popRequested(true), leaving the going back itself to whoever is connected to
 * that signal.
 */
#include "widgets/charts/GenericViewController.h"

#include "widgets/charts/ChartFonts.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

GenericViewController::GenericViewController(QWidget* parent) : QWidget(parent) {
    m_titleLabel = new QLabel(this);
    m_titleLabel->setGeometry(0, 0, 150, 30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(ChartFonts::named(QStringLiteral("HelveticaNeue-Bold"), 16));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Hidden explicitly, so that showing the screen does not bring the label up with it; whoever
    // places it in a bar has to call show().
    m_titleLabel->hide();

    m_backButton = new QPushButton(QStringLiteral("Back"), this);
    m_backButton->setGeometry(0, 0, 60, 40);
    m_backButton->setFont(ChartFonts::named(QStringLiteral("HelveticaNeue-Bold"), 11));
    m_backButton->setStyleSheet(
        QStringLiteral("QPushButton { border-image: url(:/charts/images/back_button.svg); "
                       "color: white; padding-left: 5px; text-align: left; }"));
    m_backButton->hide();
    connect(m_backButton, &QPushButton::clicked, this, &GenericViewController::onBackButtonPressed);
}

void GenericViewController::onBackButtonPressed() {
    emit popRequested(true);
}
