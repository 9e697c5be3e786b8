#pragma once

#include "platform/print/Report.h"

#include <QString>

namespace db {
class Database;
}

class TfrmPreview;

/** What Pantrio's column reports share: the paper of the default printer (A4 or Letter), the
 *  title, bold column headings over a rule, and columns that put a heading and a field in
 *  line with each other. */
class TInvListReport : public print::Report {
    Q_OBJECT
public:
    /** `quickReportA4`: the data module's A4 flag (Letter otherwise). */
    TInvListReport(const QString& title, bool quickReportA4, QObject* parent = nullptr);

    /** A column at x (points from the left margin) and width: its heading in the column
     *  headings and its field in the detail band. Numbers are right-aligned by the format.
     *  Returns the detail element. */
    print::Element& addColumn(const QString& name, const QString& heading, const QString& fieldName,
        qreal x, qreal width, const QString& format = QString(),
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    /** Checks that a default printer is defined; otherwise shows the no-printer message and
     *  returns false. */
    static bool CheckPrinterDefined();
};
