#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

/** "Select a Date": a month calendar under "Select a date:", OK and Cancel; a double-click on a
 *  day (or Enter in the calendar) acts as OK. The usage list asks with it which date's unposted
 *  usage to delete. */
class TFormSelectDeleteDateInv : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectDeleteDateInv(QWidget* parent = nullptr);
    ~TFormSelectDeleteDateInv() override;

    QDate date() const;
    void setDate(const QDate& date);

    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
