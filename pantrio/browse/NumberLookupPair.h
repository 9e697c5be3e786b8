#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace db {
class Table;
}

namespace ui {
class LookupCombo;
}

namespace pantrio {

/** A number box paired with a lookup list of the same rows, as "Item no." with "Description"
 *  in the find and filter dialogs. After every key in the box the list shows the row whose
 *  number is the box's whole text (exact and case-sensitive), or none; choosing in the list
 *  writes that row's number in the box, clearing the list clears the box. Leaving the box (Tab,
 *  Shift+Tab, a click or a shortcut) for anything but the dialog's buttons refuses a number that
 *  matches no row with "<prefix><text>' not found", the focus back in the box. Made with the
 *  dialog as its parent. */
class NumberLookupPair : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString numberField; // "ItemNo"
        QString keyField; // "ItemID"
        QString notFoundPrefix; // "Item no. '"
    };

    NumberLookupPair(
        QWidget* dialog, QLineEdit* number, ui::LookupCombo* list, db::Table& lookup, Setup setup);

    /** Leaving the box for one of these runs no leaving step: OK checks the number itself
     *  (requireMatch), the others need none. */
    void setButtons(QList<QWidget*> buttons) { m_buttons = std::move(buttons); }

    /** Shows in the list the row whose number is the box's whole text; false (the list
     *  cleared) when none. */
    bool search();
    /** The box's leaving step: a number that matches no row is refused (the message shown,
     *  the list cleared). */
    void exitNumber();
    /** Before the dialog uses its choice: closes the list's drop-down accepting its entry, then
     *  looks up a typed number the list does not show yet; ui::UserError (the list cleared) when
     *  it matches none. */
    void requireMatch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[noreturn]] void refuse(const QString& text);

    QWidget* m_dialog;
    QLineEdit* m_number;
    ui::LookupCombo* m_list;
    db::Table& m_lookup;
    Setup m_setup;
    QList<QWidget*> m_buttons;
};

} // namespace pantrio
