#pragma once

// The settings screen tells whoever opened it that it has closed.
class SetingsViewControllerDelegate {
public:
    virtual ~SetingsViewControllerDelegate() = default;
    virtual void viewWillDisapper() = 0;
};
