#pragma once

#include <QString>

namespace os {

/** The operating system's folder for temporary files, in native form. */
QString tempFolder();

/** Asks the desktop to open a link ("mailto:...", "http://...") with its default program;
 *  false when no program took it. */
bool openUrl(const QString& url);

} // namespace os
