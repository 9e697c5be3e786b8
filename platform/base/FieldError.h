#pragma once

#include "platform/base/Errors.h"

namespace db {
class Dataset;
}

namespace base {

/** A row check that failed on one field: the screen's boundary focuses the control linked to
 *  that field of that dataset (and brings its page to the front) when no control is given.
 *  Lets plain rule classes name the field without knowing the screen. */
class FieldError : public UserError {
public:
    FieldError(QString message, const db::Dataset* dataset, QString fieldName)
        : UserError(std::move(message))
        , m_dataset(dataset)
        , m_fieldName(std::move(fieldName))
    {
    }
    const db::Dataset* dataset() const noexcept { return m_dataset; }
    const QString& fieldName() const noexcept { return m_fieldName; }

private:
    const db::Dataset* m_dataset;
    QString m_fieldName;
};

} // namespace base
