#pragma once

#include "work/WorkActionForm.h"

// The reply to a work order: a finish time (today's date at first; required,
// though the server takes no time), a state "完成" (1) or "未完成" (5) and the answer.
class ReplyViewController : public WorkActionForm {
    Q_OBJECT
public:
    explicit ReplyViewController(QWidget* parent = nullptr);

protected:
    Request request(const QString& fieldText, const QString& detailText, const QString& code) const override;
};
