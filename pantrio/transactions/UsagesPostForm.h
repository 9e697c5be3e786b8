#pragma once

#include "pantrio/transactions/PostForm.h"

/** "Post Inventory Usage Records" (component "frmUsagesPost"): the posting dialog over the usage
 *  posting, kept between showings; each showing selects the unposted usage again. */
class TfrmUsagesPost : public PostForm {
    Q_OBJECT
public:
    explicit TfrmUsagesPost(db::Database& db, QWidget* owner = nullptr);
    ~TfrmUsagesPost() override;

    /** Shows the application's kept dialog modally (created on first use). */
    static void ShowKept();

protected:
    void showEvent(QShowEvent* event) override;
};
