#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QPushButton;
class QRadioButton;

namespace db {
class Table;
}

namespace ui {
class LookupCombo;
}

namespace pantrio {

class FilterTarget;

/** The three choices of a filter dialog's group ("Suspended": Yes, No, All). */
enum class FilterChoice { Yes, No, All };

/** What a filter dialog's choices mean for its list. */
struct FilterResult {
    bool filterOn = false; // false: the mark is cleared and the filter switched off
    QString expression; // meaningful only when filterOn
};

/** Builds the list's filter from the dialog's choices: no key (below 1) and All switch the
 *  filter off; otherwise "(<keyField> = <key>)" when a key is chosen, then, unless All,
 *  " AND " when needed and `yesExpression` or `noExpression`. */
FilterResult buildFilter(const QString& keyField, int key, FilterChoice choice,
    const QString& yesExpression, const QString& noExpression);

/** Narrows `target` to `result` as a filter dialog's OK does: the mark set and the filter
 *  switched on with the expression, or the mark cleared and the filter switched off; then the
 *  target's show step. */
void applyFilter(FilterTarget& target, const FilterResult& result);

} // namespace pantrio

/** The common filter dialog: a lookup list ("Type:") over a lookup cursor, a group of three
 *  choices ("Suspended": "Yes", "No", "All"; All at first), and "OK" (default), "Cancel"
 *  (Escape), "&Reset". Created on first use, owned by the application and kept: its choices
 *  persist between openings. Each showing takes a snapshot from which Cancel restores it.
 *  The list that opens it sets itself as target before showing it modally. */
class FilterForm : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString caption; // "Items Filter"
        QString lookupLabel; // "Type:"
        QString keyField; // the list's field and the lookup's key, "ItemTypeID"
        QString displayField; // the lookup's shown field, "TypeName"
        QString groupTitle = QStringLiteral("Suspended");
        QString yesExpression = QStringLiteral("(Suspended = true)");
        QString noExpression = QStringLiteral("(Suspended = false)");
    };

    /** Opens the lookup cursor if it is closed (errors reach the caller). */
    FilterForm(const Setup& setup, db::Table& lookup, QWidget* owner = nullptr);
    ~FilterForm() override;

    void setTarget(pantrio::FilterTarget* target) { m_target = target; }

    /** The chosen key, 0 when none. */
    int key() const;
    void setKey(int key);
    pantrio::FilterChoice choice() const;
    void setChoice(pantrio::FilterChoice choice);

    void btnOKClick();
    void btnCancelClick();
    /** Clears the key and selects All; the list is not touched. */
    void btnResetClick();

    ui::LookupCombo* cboLookup() const { return m_cboLookup; }
    QRadioButton* rbYes() const { return m_rbYes; }
    QRadioButton* rbNo() const { return m_rbNo; }
    QRadioButton* rbAll() const { return m_rbAll; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QPushButton* btnReset() const { return m_btnReset; }

    void reject() override; // Escape and the close box: as Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    Setup m_setup;
    pantrio::FilterTarget* m_target = nullptr;
    ui::LookupCombo* m_cboLookup = nullptr;
    QRadioButton* m_rbYes = nullptr;
    QRadioButton* m_rbNo = nullptr;
    QRadioButton* m_rbAll = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnReset = nullptr;
    int m_snapshotKey = 0;
    bool m_snapshotYes = false;
    bool m_snapshotNo = false;
};
