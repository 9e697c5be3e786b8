#pragma once

#include "platform/db/Dataset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace ui {

class LookupCombo;

/** Links a control to a field of a dataset: the control shows the field of the current row;
 *  the user's first change puts the dataset into edit (when that is refused, the error is
 *  shown and the control reverts), and the value is written to the field when the control is
 *  left, when a check box or radio button is clicked, and by updateRecord() (call it before
 *  post()). A write the field refuses is shown and the focus returns to the control.
 *
 *  A link is a child of its control (or group) and lives as long as it. */
class FieldLink : public QObject {
    Q_OBJECT
public:
    ~FieldLink() override;

    db::Dataset* dataset() const { return m_dataset; }
    const QString& fieldName() const { return m_fieldName; }
    /** The control to focus for this field. */
    QWidget* control() const { return m_control; }
    /** The field, null while the dataset is closed. */
    db::Field* field() const;

    /** True when the user changed the control and the value is not yet written. */
    bool isModified() const { return m_modified; }
    /** Writes a pending change into the field; throws UserError (focus on the control). */
    void write();
    /** Shows the field's current value (drops a pending change). */
    void display();

    /** A link that never edits (the control is made read-only too, where it can be). */
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    /** Writes every pending change of the links to `dataset` (before a post). */
    static void updateRecord(db::Dataset& dataset);
    /** True when a link to `dataset` holds a change not yet written. */
    static bool hasPendingChanges(const db::Dataset& dataset);
    /** The control linked to that field of that dataset (first one); null when none. */
    static QWidget* controlFor(const db::Dataset* dataset, const QString& fieldName);
    /** The link of that field of that dataset; null when none. */
    static FieldLink* linkFor(const db::Dataset* dataset, const QString& fieldName);

protected:
    FieldLink(QObject* owner, QWidget* control, db::Dataset& dataset, const QString& fieldName);

    /** Subclasses call this on every user change. */
    void userChanged();
    /** Writes now, showing a failure (for controls whose change is complete at once). */
    void commit();
    /** The same for a choice (check box, radio group, list): a refused choice is shown and the
     *  stored value shows again. */
    void commitOrRevert();
    /** Shows a value (null: empty, or no field). */
    virtual void showValue(const db::Field* field) = 0;
    /** Writes the control's value into the field (throw to refuse). */
    virtual void writeValue(db::Field& field) = 0;
    virtual void applyReadOnly(bool readOnly) = 0;
    /** True while showValue runs: subclasses ignore their controls' change signals. */
    bool isDisplaying() const { return m_displaying; }

private:
    void onRowChanged();
    void onFieldChanged(db::Field* field);

    QPointer<db::Dataset> m_dataset;
    QString m_fieldName;
    QPointer<QWidget> m_control;
    bool m_modified = false;
    bool m_displaying = false;
    bool m_beginning = false; // inside the dataset's edit() started by this link
    bool m_writing = false;
    bool m_readOnly = false;
};

/** A line edit on a string, number or date field. Numbers show with the display format when
 *  the box is not focused and with the edit format while it is (empty format: plain). */
class LineEditLink : public FieldLink {
    Q_OBJECT
public:
    LineEditLink(QLineEdit* edit, db::Dataset& dataset, const QString& fieldName);
    void setDisplayFormat(const QString& format);
    void setEditFormat(const QString& format);
    /** Typed letters become capitals. */
    void setUpperCase(bool upper) { m_upper = upper; }

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QString m_displayFormat;
    QString m_editFormat;
    bool m_upper = false;
};

/** A check box on a Boolean field; written at each click. */
class CheckBoxLink : public FieldLink {
    Q_OBJECT
public:
    CheckBoxLink(QCheckBox* box, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QCheckBox* m_box;
};

/** A radio group on an integer field: each button's id in the group is the value it stands
 *  for; or, given codes, on a text field: each button's id stands for its code ("S", "D").
 *  No button is checked for an empty field or an unknown value. Written at each click. */
class ButtonGroupLink : public FieldLink {
    Q_OBJECT
public:
    ButtonGroupLink(QButtonGroup* group, db::Dataset& dataset, const QString& fieldName);
    ButtonGroupLink(QButtonGroup* group, db::Dataset& dataset, const QString& fieldName,
        const QHash<int, QString>& codes);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QButtonGroup* m_group;
    QHash<int, QString> m_codes; // empty: the ids are the values
};

/** A date edit on a date field. An empty field shows a blank box (the edit's minimum date with
 *  an empty special-value text); the blank date writes an empty field. */
class DateEditLink : public FieldLink {
    Q_OBJECT
public:
    DateEditLink(QDateEdit* edit, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QDateEdit* m_edit;
};

/** A spin box on an integer field. */
class SpinBoxLink : public FieldLink {
    Q_OBJECT
public:
    SpinBoxLink(QSpinBox* spin, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QSpinBox* m_spin;
};

/** A memo box on a memo or string field; written when left. */
class MemoLink : public FieldLink {
    Q_OBJECT
public:
    MemoLink(QPlainTextEdit* memo, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_memo;
};

/** A drop-down list of fixed choices on a field: each entry's item data is the value it
 *  stands for (its text when it has no data). An empty field or an unknown value shows no
 *  entry. Written at each choice. */
class ComboBoxLink : public FieldLink {
    Q_OBJECT
public:
    ComboBoxLink(QComboBox* combo, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QVariant entryValue(int index) const;
    QComboBox* m_combo;
};

/** A lookup list on a key field: the field holds the chosen row's key; Delete clears it (the
 *  field becomes empty). Written at each choice. */
class LookupComboLink : public FieldLink {
    Q_OBJECT
public:
    LookupComboLink(LookupCombo* combo, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    LookupCombo* m_combo;
};

} // namespace ui
