#pragma once

#include "platform/ui/DataLinks.h"

#include <QHash>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;

/** A year box on a small-integer year field, typed as two digits: while the box has the focus
 *  it shows the last two digits of the year, elsewhere the whole year. What is typed is stored
 *  by pantrio::CompanyRules::twoDigitYear() with the field's refusal message. */
class TwoDigitYearLink : public ui::FieldLink {
    Q_OBJECT
public:
    TwoDigitYearLink(QLineEdit* edit, db::Dataset& dataset, const QString& fieldName,
        const QString& invalidMessage);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QString m_invalidMessage;
};

/** A radio group on a one-letter code field: each button stands for a code ("S", "D", ...);
 *  no button is checked for an empty field or an unknown code. Written at each click. */
class CodeButtonGroupLink : public ui::FieldLink {
    Q_OBJECT
public:
    CodeButtonGroupLink(QButtonGroup* group, db::Dataset& dataset, const QString& fieldName,
        const QHash<QAbstractButton*, QString>& codes);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QButtonGroup* m_group;
    QHash<QAbstractButton*, QString> m_codes;
};
