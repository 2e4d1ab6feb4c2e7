#pragma once

#include <QString>

// What the post screen asks of the switching screen that holds it: to open the
// list of posts found by a staff name, or the list of one unit's posts.
class ChangePostControllerDelegate {
public:
    virtual ~ChangePostControllerDelegate() = default;
    virtual void pushToPostListView(const QString& staffName) = 0;
    virtual void pushToPostview(const QString& areaId) = 0;
};
