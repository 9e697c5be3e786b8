#pragma once

#include "platform/ui/DataLinks.h"

#include <QString>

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
