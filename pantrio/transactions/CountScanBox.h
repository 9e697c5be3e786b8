#pragma once

#include "pantrio/transactions/core/Barcodes.h"

#include <QWidget>

class CountGrid;
class CountListModel;
class QLabel;
class QLineEdit;
class QTimer;

/** The count screen's "Scan:" box: each scan (the code and Enter) adds the code's quantity (1,
 *  or the case's count) to that item's count and selects its row; "5*" typed before a scan
 *  counts it five times. An item's number is taken as a scan of one. A code of no item, or of
 *  an item not in the list, is refused and counts nothing. The box flashes green for a scan
 *  taken and red, with a beep, for one refused; the line beside it says what happened. */
class CountScanBox : public QWidget {
    Q_OBJECT
public:
    CountScanBox(db::Database& db, CountListModel* model, CountGrid* grid, QWidget* parent);
    ~CountScanBox() override;

    QLineEdit* editScan() const { return m_edit; }
    /** What the last scan did ("Flour: 12 counted, 24 in all", or why it was refused). */
    QLabel* lblScanResult() const { return m_result; }
    /** Whether the last scan was taken. */
    bool lastAccepted() const { return m_accepted; }

    /** Takes the box's text as one scan and empties the box. */
    void scanEntered();

private:
    void refuse(const QString& why);
    void flash(const QColor& color);

    CountListModel* m_model;
    CountGrid* m_grid;
    pantrio::Barcodes m_barcodes;
    QLineEdit* m_edit = nullptr;
    QLabel* m_result = nullptr;
    QTimer* m_flashEnd = nullptr;
    bool m_accepted = false;
};
