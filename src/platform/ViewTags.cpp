/*
 * Keeps tags as dynamic properties, so a widget needs no special class to carry one, and finds
 * them by walking the child tree.
 */
#include "platform/ViewTags.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kTagProperty[] = "quendraViewTag";
}

void setViewTag(QWidget* view, int tag) {
    if (view) {
        view->setProperty(kTagProperty, tag);
    }
}

int viewTag(const QWidget* view) {
    return view ? view->property(kTagProperty).toInt() : 0;
}

QWidget* viewWithTag(QWidget* view, int tag) {
    if (!view) {
        return nullptr;
    }
    // Untagged widgets answer 0, so a search for 0 ends at the first untagged one.
    if (viewTag(view) == tag) {
        return view;
    }
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = viewWithTag(widget, tag)) {
                return found;
            }
        }
    }
    return nullptr;
}
