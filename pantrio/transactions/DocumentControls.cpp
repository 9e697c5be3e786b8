/*
 * Builds the controls that document screens share: a date box with its calendar and field link,
 * the period and year boxes, the posted mark and the delegate that edits line cells. Typed text
 * reaches a dataset through a link's writeValue or the delegate's setModelData, and stored values
 * come back through showValue or setEditorData. In the delegate, Enter is caught by eventFilter,
 * which emits commitData so that setModelData runs, then reads m_writeFailed to decide whether the
 * editor may close. A found or picked item goes out through the chooseItem callback, and a
 * barcode's quantity follows through fillQuantity.
 */
#include "pantrio/transactions/DocumentControls.h"

#include "pantrio/masters/CompanyLinks.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QCalendarWidget>
#include <QStyle>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- DateBox

DateBox::DateBox(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editDate"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnCalendar"));
    m_button->setArrowType(Qt::DownArrow);
    // Tab passes the button by, and a click on it leaves the focus in the text box.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(tr("Calendar"));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focus given to the DateBox goes on to its text box, so callers can treat the whole widget as
    // one input control.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &DateBox::showCalendar);
}

DateBox::~DateBox() = default;

void DateBox::showCalendar()
{
    // applyReadOnly disables the button, but this method is public and can be called without it,
    // so it checks for itself.
    if (m_edit->isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
            m_calendar->hide();
            emit datePicked(date);
        });
        // Enter in the calendar gives activated rather than clicked, so both signals lead to the
        // same hide and pick.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& date) {
            m_calendar->hide();
            emit datePicked(date);
        });
    }
    // Today stands for an empty box and for text that Date2000 refuses, because shown is replaced
    // only after a successful read.
    QDate shown = QDate::currentDate();
    try {
        if (!m_edit->text().trimmed().isEmpty())
            shown = pantrio::Date2000(m_edit->text());
    } catch (const ui::UserError&) {
        // a date not yet valid: the calendar opens on today
    }
    m_calendar->setSelectedDate(shown);
    // A popup is a top-level window placed in screen coordinates, so the box's lower left corner
    // is mapped to the screen first.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

// ---------------------------------------------------------------- DateBoxLink

DateBoxLink::DateBoxLink(DateBox* box, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(box, box->edit(), dataset, fieldName)
    , m_box(box)
{
    connect(box->edit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
    // Leaving the box or pressing Enter fires this even when nothing was typed; the first test
    // keeps such a visit from writing the field. If the link is still modified after the commit,
    // the typed text stays in the box for correction.
    connect(box->edit(), &QLineEdit::editingFinished, this, [this] {
        if (!isModified())
            return;
        commit();
        // The box shows the date as stored (a year moved by a century, a short form made whole).
        if (!isModified())
            display();
    });
    connect(box, &DateBox::datePicked, this, [this](const QDate& date) {
        // setText does not emit textEdited, so userChanged is called by hand; without it the link
        // would not know of the picked day.
        m_box->edit()->setText(date.toString(pantrio::Date2000Settings().format));
        userChanged();
        if (isModified())
            commit();
    });
    display();
}

void DateBoxLink::showValue(const db::Field* field)
{
    // A missing field is shown like an empty one, as a blank box.
    if (!field || field->isNull()) {
        m_box->edit()->setText(QString());
        return;
    }
    m_box->edit()->setText(field->asDate().toString(pantrio::Date2000Settings().format));
}

void DateBoxLink::writeValue(db::Field& field)
{
    const QString text = m_box->edit()->text();
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    // Date2000 throws before setAsDate is reached, so text that is no date leaves the field's
    // value as it was.
    field.setAsDate(pantrio::Date2000(text));
}

void DateBoxLink::applyReadOnly(bool readOnly)
{
    m_box->edit()->setReadOnly(readOnly);
    m_box->button()->setEnabled(!readOnly);
}

// ---------------------------------------------------------------- PeriodBoxes

PeriodBoxes makePeriodBoxes(db::Dataset& header)
{
    constexpr int PeriodBoxChars = 2;
    PeriodBoxes b;
    b.period = new QLineEdit;
    b.period->setObjectName(QStringLiteral("editPeriod"));
    b.period->setMaxLength(PeriodBoxChars);
    b.year = new QLineEdit;
    b.year->setObjectName(QStringLiteral("editYear"));
    // Both boxes may grow to five digits and 12 pixels, though the period takes two characters at
    // most.
    const int width = b.period->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
    b.period->setMaximumWidth(width);
    b.year->setMaximumWidth(width);
    new ui::LineEditLink(b.period, header, QStringLiteral("GLPeriod"));
    new TwoDigitYearLink(b.year, header, QStringLiteral("GLYear"),
        QCoreApplication::translate("DocumentEntryForm", "Period invalid...\rEnter year as 2 digits"));
    b.row = new QWidget;
    auto* boxes = new QHBoxLayout(b.row);
    boxes->setContentsMargins(0, 0, 0, 0);
    // The layout makes the row the parent of both boxes; the row itself has no parent until the
    // caller places it.
    boxes->addWidget(b.period);
    boxes->addWidget(b.year);
    boxes->addStretch(1);
    return b;
}

QLabel* makePostedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblPosted"));
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    label->setFont(bold);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
    label->setVisible(false);
    return label;
}

// Adds both side margins and 8 pixels to the text's width. A text of 90 pixels with margins of 3
// needs 90 + 6 + 8 = 104: a width of 80 becomes 104, while 120 stays.
int widthForLargest(const ui::DataGrid* grid, int width, const QString& shown)
{
    // Wide enough for the largest figure a line takes, as the cell shows it, and its margins.
    const int needed = grid->fontMetrics().horizontalAdvance(shown)
        + 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    return std::max(width, needed);
}

// ---------------------------------------------------------------- DocumentLineDelegate

DocumentLineDelegate::DocumentLineDelegate(
    ui::DataGrid* grid, db::Table& items, pantrio::DocumentRules::ItemMessages messages)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
    , m_painter(grid->itemDelegate())
    , m_items(items)
    , m_barcodes(std::make_unique<pantrio::Barcodes>(items.database()))
    , m_messages(std::move(messages))
{
    // m_painter took the grid's former delegate in the initialiser list, before this call replaces
    // it. Read afterwards, it would be this delegate, and the cells would lose the grid's own
    // painting.
    grid->setItemDelegate(this);
}

DocumentLineDelegate::~DocumentLineDelegate() = default;

void DocumentLineDelegate::setColumn(int column, Kind kind, const QString& editFormat)
{
    // Settings are kept by column number, so inserting a column ahead of one already set would
    // shift them onto the wrong cells.
    m_columns.insert(column, { kind, editFormat });
}

int DocumentLineDelegate::addItemColumn(
    const QString& title, int width, const QString& resultField, Kind kind, bool ellipsis)
{
    ui::DatasetModel::Column c;
    // The field is ItemID whatever the column shows, so the item number and the description are
    // two views of one value and change together.
    c.field = QStringLiteral("ItemID");
    c.title = title;
    c.width = width;
    c.lookupDataset = &m_items;
    c.lookupKeyField = QStringLiteral("ItemID");
    c.lookupResultField = resultField;
    c.ellipsis = ellipsis;
    const int column = m_grid->addColumn(c);
    setColumn(column, kind);
    return column;
}

void DocumentLineDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_painter && m_painter != this)
        m_painter->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QWidget* DocumentLineDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (columnEdit(index.column()).kind == Kind::ItemDescription) {
        auto* combo = new ui::LookupCombo(parent);
        combo->setObjectName(QStringLiteral("cboLineItem"));
        combo->setLookup(m_items, QStringLiteral("ItemID"), QStringLiteral("ItemDescription"));
        // An item picked is the cell's value at once; the list opens with the cell.
        auto* self = const_cast<DocumentLineDelegate*>(this);
        // The view answers commitData by calling setModelData with this editor, so the value must
        // be committed before closeEditor gives the editor up.
        connect(combo, &ui::LookupCombo::keyEdited, self, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        // The view has not yet placed and shown the combo when createEditor returns, so the list
        // waits for the next turn of the event loop. With the combo as context, the call is
        // dropped if the editor is destroyed first.
        QMetaObject::invokeMethod(
            combo,
            [combo] {
                if (combo->isVisible())
                    combo->showPopup();
            },
            Qt::QueuedConnection);
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("editLineCell"));
    edit->setFrame(false);
    return edit;
}

void DocumentLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const ColumnEdit edit = columnEdit(index.column());
    const auto* model = qobject_cast<const ui::DatasetModel*>(index.model());
    if (auto* combo = qobject_cast<ui::LookupCombo*>(editor)) {
        combo->setKey(index.data(ui::DatasetModel::ValueRole));
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box || !model)
        return;
    // The box already holds what the user began to type with; only a fresh one is filled.
    if (box->property("filled").toBool())
        return;
    // Qt calls this method again when the cell's data change under an open editor. The mark is
    // kept on the box itself, so the next editor starts without it.
    box->setProperty("filled", true);
    const QVariant value = index.data(ui::DatasetModel::ValueRole);
    switch (edit.kind) {
    // setModelData compares the box with this same display text to tell whether the item number
    // was changed.
    case Kind::ItemNumber:
    case Kind::Text:
        box->setText(index.data(Qt::DisplayRole).toString());
        break;
    case Kind::Number: {
        const db::Field* field = model->dataset()
            ? model->dataset()->findField(model->column(index.column()).field)
            : nullptr;
        box->setText(value.isNull() ? QString()
                                    : ui::DatasetModel::displayText(field, value, edit.editFormat));
        break;
    }
    case Kind::Date: {
        const QDate date = value.toDate();
        box->setText(
            date.isValid() ? date.toString(pantrio::Date2000Settings().format) : QString());
        break;
    }
    case Kind::ItemDescription:
        break;
    }
}

bool DocumentLineDelegate::writeNumber(const QString& text, QAbstractItemModel* model,
    const QModelIndex& index, const db::Field* field) const
{
    // An emptied box stores null, not zero.
    if (text.trimmed().isEmpty())
        return model->setData(index, QVariant());
    double v = 0;
    const bool currency = field && field->type() == db::FieldType::Currency;
    // A currency field holds a 64-bit count of ten-thousandths.
    const double limit = currency
        ? double(std::numeric_limits<std::int64_t>::max() / db::Currency::Scale) * 0.999
        : std::numeric_limits<double>::max();
    // With a scale of 10,000 the currency limit is 922,337,203,685,477 times 0.999, about 921.4
    // trillion. The margin keeps a double near the top from overflowing the 64-bit count.
    if (!ui::parseNumber(text, &v) || std::fabs(v) > limit)
        throw ui::UserError(tr("'%1' is not a valid floating point value").arg(text));
    return model->setData(index, v);
}

void DocumentLineDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const ColumnEdit edit = columnEdit(index.column());
    const auto* datasetModel = qobject_cast<const ui::DatasetModel*>(model);
    bool written = true;
    // A value can fail in two ways: an exception makes guarded return false, and a refusal by the
    // model or by chooseItem clears written. Both end in m_writeFailed.
    const bool ran = ui::guarded(m_grid->window(), [&] {
        if (auto* combo = qobject_cast<ui::LookupCombo*>(editor)) {
            const QVariant key = combo->key();
            // Closing the list without a pick, or picking the item the line already has, changes
            // nothing and counts as written.
            if (!key.isNull() && key != index.data(ui::DatasetModel::ValueRole) && chooseItem)
                written
                    = chooseItem(key.toInt(), pantrio::DocumentRules::ItemChoice::ByDescription);
            return;
        }
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box)
            return;
        const QString text = box->text();
        switch (edit.kind) {
        case Kind::ItemNumber: {
            // Text left as it was ends here, so passing through the cell neither looks the item up
            // nor sets it again.
            if (text == index.data(Qt::DisplayRole).toString())
                return;
            if (text.isEmpty()) {
                written = model->setData(index, QVariant());
                return;
            }
            // A scanner types the code and Enter into the same box: a code is taken as a
            // number would be.
            const auto found = pantrio::identifyItem(m_items, *m_barcodes, text);
            if (!found)
                throw ui::UserError(m_messages.notFound);
            if (chooseItem)
                written = chooseItem(found->itemID, pantrio::DocumentRules::ItemChoice::ByNumber);
            // The quantity follows only once the item was accepted, and only for a barcode: a case
            // code for 24 offers 24, a typed item number offers none.
            if (written && found->byBarcode && fillQuantity)
                fillQuantity(found->quantity);
            return;
        }
        case Kind::Number: {
            db::Dataset* ds = datasetModel ? datasetModel->dataset() : nullptr;
            const db::Field* field
                = ds ? ds->findField(datasetModel->column(index.column()).field) : nullptr;
            written = writeNumber(text, model, index, field);
            return;
        }
        case Kind::Text:
            written = model->setData(index, text.isEmpty() ? QVariant() : QVariant(text));
            return;
        case Kind::Date:
            written = model->setData(
                index, text.trimmed().isEmpty() ? QVariant() : QVariant(pantrio::Date2000(text)));
            return;
        case Kind::ItemDescription:
            return;
        }
    });
    m_writeFailed = !ran || !written;
}

bool DocumentLineDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries a keypad modifier, which is masked out so that it counts as
        // plain Enter. With Shift, Ctrl or Alt held, the key goes to the base class.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The cell is written, then Enter goes on as it does in the grid; a refused value
            // stays in its editor to be corrected (or undone with Escape).
            m_writeFailed = false;
            // The view handles this signal before emit returns, so m_writeFailed already holds the
            // outcome on the next line. It is cleared first so that an earlier refusal cannot hold
            // this editor open.
            emit commitData(editor);
            if (m_writeFailed) {
                if (auto* box = qobject_cast<QLineEdit*>(editor))
                    box->selectAll();
                return true;
            }
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Queued so that the grid takes its step after the editor has closed.
            QMetaObject::invokeMethod(m_grid, &ui::DataGrid::enterStep, Qt::QueuedConnection);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
