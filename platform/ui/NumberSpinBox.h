#pragma once

#include <QDoubleSpinBox>

namespace ui {

/** A spin box whose typed text is read by the one number reader (text::parseNumber, the
 *  user's locale), so that a group separator counts only where the locale's grouping puts it.
 *  Text that may still become a number stays to be typed on; a value past the range, or text
 *  that can no longer become a number, is not taken. isTypedNumber() says whether the text
 *  now in the box reads as a number. */
class NumberSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    /** True when the box is empty or its text reads as a number in range. */
    bool isTypedNumber() const;

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
};

} // namespace ui
