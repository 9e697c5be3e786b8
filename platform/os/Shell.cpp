/*
 * Gives the temporary folder and opens links; text that QUrl::fromUserInput cannot make a valid
 * URL is refused before the desktop is asked.
 */
#include "platform/os/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace os {

QString tempFolder() { return QDir::toNativeSeparators(QDir::tempPath()); }

bool openUrl(const QString& url)
{
    const QUrl parsed = QUrl::fromUserInput(url);
    if (!parsed.isValid())
        return false;
    return QDesktopServices::openUrl(parsed);
}

} // namespace os
