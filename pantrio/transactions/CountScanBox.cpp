/*
 * Turns each scan into an addition to one item's count. scanEntered parses the text, looks for the
 * code among the item numbers of the listed rows and then among the barcodes, adds the count to
 * the model and moves the grid to the item. Either outcome sets m_accepted, writes a message
 * beside the field and flashes it in colour; a blank entry changes none of these.
 */
#include "pantrio/transactions/CountScanBox.h"

#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

namespace {
constexpr int FlashMs = 400;
}

CountScanBox::CountScanBox(
    db::Database& db, CountListModel* model, CountGrid* grid, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_grid(grid)
    , m_barcodes(db)
{
    setObjectName(QStringLiteral("pnlScan"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("Sc&an:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editScan"));
    // The extra 16 characters leave room for a count and its * before the longest barcode.
    m_edit->setMaxLength(pantrio::Barcodes::MaxLength + 16);
    m_edit->setToolTip(tr("Scan a barcode to count one of it; type 5* before a scan to count 5"));
    // The scanner's Enter takes the scan; it does not move on to the next control.
    m_edit->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    label->setBuddy(m_edit);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblScanResult"));
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_result, 2);
    m_flashEnd = new QTimer(this);
    m_flashEnd->setSingleShot(true);
    // An empty palette removes the field's own colour, so it takes the inherited one again.
    connect(m_flashEnd, &QTimer::timeout, this, [this] { m_edit->setPalette(QPalette()); });
    connect(m_edit, &QLineEdit::returnPressed, this, &CountScanBox::scanEntered);
}

CountScanBox::~CountScanBox() = default;

void CountScanBox::flash(const QColor& color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, color);
    m_edit->setPalette(p);
    // Starting a running timer begins its time anew, so a second scan within 400 ms gets its full
    // flash.
    m_flashEnd->start(FlashMs);
}

void CountScanBox::refuse(const QString& why)
{
    m_accepted = false;
    m_result->setText(why);
    QApplication::beep();
    flash(QColor(255, 170, 170));
}

void CountScanBox::scanEntered()
{
    const QString text = m_edit->text();
    // Emptied before the entry is judged, so the next scan never lands behind a refused one.
    m_edit->clear();
    if (text.trimmed().isEmpty())
        return;
    ui::guarded(this, [&] {
        const auto entry = pantrio::parseScanEntry(text);
        if (!entry) {
            refuse(tr("'%1' is not a scan: type a count above zero, *, then scan.").arg(text));
            return;
        }
        // The item's number first, as in the document lines, then its barcode.
        int itemID = 0;
        // Stays 1 for a scan by item number. A barcode brings its own quantity: 3* before a
        // barcode that stands for 12 adds 36.
        double perScan = 1;
        QString name;
        for (const pantrio::CountRow& r : m_model->rows()) {
            if (r.itemNo == entry->code) {
                itemID = r.itemID;
                name = r.itemDescription;
            }
        }
        if (!itemID) {
            const auto code = m_barcodes.find(entry->code);
            if (!code) {
                refuse(tr("No item has the number or barcode %1.").arg(entry->code));
                return;
            }
            for (const pantrio::CountRow& r : m_model->rows())
                if (r.itemID == code->itemID)
                    name = r.itemDescription;
            // A listed item may have an empty description, so a missing name is not enough to
            // refuse; the model must also have no row for it.
            if (name.isEmpty() && m_model->modelRowOfItem(code->itemID) < 0) {
                refuse(tr("The item of barcode %1 is not in the list: it is not counted here.")
                           .arg(entry->code));
                return;
            }
            itemID = code->itemID;
            perScan = code->quantity;
        }
        const double added = entry->times * perScan;
        m_model->addCounts({ { itemID, added } });
        m_grid->setCurrentItem(itemID);
        // Read back after the addition, so it includes earlier counts: 12 added to 24 shows 36 in
        // all.
        double total = 0;
        for (const pantrio::CountRow& r : m_model->rows())
            if (r.itemID == itemID)
                total = r.counted();
        m_accepted = true;
        m_result->setText(
            tr("%1: %2 counted, %3 in all")
                .arg(name, QLocale().toString(added, 'g', 12), QLocale().toString(total, 'g', 12)));
        flash(QColor(170, 235, 170));
    });
}
