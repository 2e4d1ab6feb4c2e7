#pragma once

class QWidget;

// Screens find each other by fixed numeric tags, as views do on the tablet.
// A widget without a tag answers 0.
void setViewTag(QWidget* view, int tag);
int viewTag(const QWidget* view);

// The first widget with the tag, searched depth-first from view itself through
// its children; nullptr when none has it.
QWidget* viewWithTag(QWidget* view, int tag);
