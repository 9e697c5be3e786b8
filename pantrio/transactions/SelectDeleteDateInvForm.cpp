/*
 * Lets the user pick one day in a month calendar and keeps the choice in the calendar itself, with
 * no copy beside it. OK, or activating a day, ends the dialog with accept(), Cancel with reject();
 * the caller then reads date().
 */
#include "pantrio/transactions/SelectDeleteDateInvForm.h"

#include "pantrio/shell/Components.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormSelectDeleteDateInv::TFormSelectDeleteDateInv(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(pantrio::Components::SelectDeleteDateInv);
    setWindowTitle(tr("Select a Date"));
    ui::Application::setHelpTopic(this, pantrio::Help::Usage);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("Select a date:"), this);
    layout->addWidget(heading);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calDate"));
    m_calendar->setGridVisible(true);
    heading->setBuddy(m_calendar);
    layout->addWidget(m_calendar);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a day is the same as choosing it and pressing OK.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    // The focus starts in the calendar, so the arrow keys move between days at once.
    m_calendar->setFocus();
}

TFormSelectDeleteDateInv::~TFormSelectDeleteDateInv() = default;

// Gives the selected day after Cancel too, so the caller must look at the dialog's result before
// acting on it.
QDate TFormSelectDeleteDateInv::date() const { return m_calendar->selectedDate(); }

void TFormSelectDeleteDateInv::setDate(const QDate& date) { m_calendar->setSelectedDate(date); }
