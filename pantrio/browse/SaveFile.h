#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pantrio {

/** Asks for a file to save into, in a save dialog run through ui::execModal (so tests can drive
 *  it) that is named `dialogName`, starts on `fileBase` + "." + `suffix` in the user's documents
 *  folder and adds the suffix to a name typed without one. Empty when the user cancels. */
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileBase,
    const QString& suffix, const QString& filter, const QString& dialogName);

/** Asks for a file as AskSaveFileName() does and, unless the user cancels, runs `save` on it
 *  under the busy cursor; a failure (`save` returns false and sets its message) is shown in an
 *  error box. What `save` throws reaches the caller. */
void SaveToChosenFile(QWidget* parent, const QString& caption, const QString& fileBase,
    const QString& suffix, const QString& filter, const QString& dialogName,
    const std::function<bool(const QString& path, QString* error)>& save);

} // namespace pantrio
