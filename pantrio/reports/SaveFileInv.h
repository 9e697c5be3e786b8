#pragma once

#include <QString>

class QWidget;

namespace pantrio {

/** Asks for a file to save into, in a save dialog run through ui::execModal (so tests can drive
 *  it) that is named `dialogName`, starts on `fileBase` + "." + `suffix` in the user's documents
 *  folder and adds the suffix to a name typed without one. Empty when the user cancels. */
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileBase,
    const QString& suffix, const QString& filter, const QString& dialogName);

} // namespace pantrio
