#pragma once

// What the area income screen asks of its opener.
class ZQAreaFeeControllerDelegate {
public:
    virtual ~ZQAreaFeeControllerDelegate() = default;
    // The back button: the opener slides the screen out.
    virtual void btnToZQAreaFeeBack() = 0;
};
