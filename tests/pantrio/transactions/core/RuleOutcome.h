#pragma once

// What a document rule's check did, for the rules' tests to compare with their tables.

#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"

#include <QString>
#include <functional>

/** The message and the field it named ("" for the lines, "-" for a silent stop); passed when
 *  the check let the row through. */
struct Outcome {
    QString message;
    QString field;
    bool passed = false;
};

inline Outcome outcomeOf(const std::function<void()>& check)
{
    Outcome o;
    try {
        check();
        o.passed = true;
    } catch (const ui::FieldError& e) {
        o.message = e.message();
        o.field = e.fieldName();
    } catch (const ui::SilentAbort&) {
        o.field = QStringLiteral("-");
    } catch (const ui::UserError& e) {
        o.message = e.message();
    }
    return o;
}
