/*
 * Asks the user for a file name and hands it to the caller's `save` function, which does the
 * writing. SaveToChosenFile() takes its path from AskSaveFileName() and treats an empty one as a
 * cancel. Failure comes back as a false result with a text, shown once `save` has returned.
 */
#include "pantrio/browse/SaveFile.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace pantrio {

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileBase,
    const QString& suffix, const QString& filter, const QString& dialogName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A name from the data (an item's description) must not reach another folder.
    QString base = fileBase;
    // "Salt/Pepper" with the suffix "csv" is offered as "Salt-Pepper.csv"; the backslash goes too,
    // since Windows reads it as a separator.
    base.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    QFileDialog dialog(
        parent, caption, QDir(folder).filePath(base + QLatin1Char('.') + suffix), filter);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void SaveToChosenFile(QWidget* parent, const QString& caption, const QString& fileBase,
    const QString& suffix, const QString& filter, const QString& dialogName,
    const std::function<bool(const QString& path, QString* error)>& save)
{
    const QString path = AskSaveFileName(parent, caption, fileBase, suffix, filter, dialogName);
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    {
        // The inner block ends the busy cursor before the error box opens, and also when `save`
        // throws.
        ui::BusyCursor busy;
        ok = save(path, &error);
    }
    if (!ok)
        ui::Prompter::current().error(error, parent);
}

} // namespace pantrio
