#pragma once

#include "widgets/forms/FormSlide.h"
#include "work/WorkActionForm.h"

// The reassignment of a work order to another manager: the receiving
// manager's id, a confirmation "是" (1) or "否" (0) and a note. While the note
// is edited the form rises out of the on-screen keyboard's way.
class ReassignViewController : public WorkActionForm {
    Q_OBJECT
public:
    explicit ReassignViewController(QWidget* parent = nullptr);

protected:
    Request request(const QString& fieldText, const QString& detailText, const QString& code) const override;
    void noteEditingBegan() override;
    void noteEditingEnded() override;

private:
    FormSlide slide{this};
    int lifted = 0; // points the form rose for the note
};
