#pragma once

// What the area development screen asks of its opener.
class ZQAreaNewControllerDelegate {
public:
    virtual ~ZQAreaNewControllerDelegate() = default;
    // The back button: the opener slides the screen out.
    virtual void btnToZQAreaNewBack() = 0;
};
