#pragma once

#include <QString>

namespace pantrio {

/** The host's ini file "Qorm.ini" in the folder of the running host program (or the file set
 *  with SetHostIniPath). */
QString HostIniPath();
/** Uses path as the host's ini file from now on (tests); empty restores the default. */
void SetHostIniPath(const QString& path);

/** The host-ini defaults applied when the main window is created: an empty or missing
 *  [Companies] "Sample Data" becomes the program folder followed by "Data". programFolder
 *  defaults to the running program's folder; iniPath to HostIniPath(). */
void ApplyHostIniDefaults(
    const QString& programFolder = QString(), const QString& iniPath = QString());

} // namespace pantrio
