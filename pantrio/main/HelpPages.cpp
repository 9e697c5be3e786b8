/*
 * Maps a help file name and topic number to an HTML page on disk and shows that page through a
 * replaceable opener. Paths are built in steps, from Root to FolderOf to PagePath, and Show checks
 * that the page exists before opening it. The root folder and the opener are process-wide state,
 * so a change made through SetRoot or SetOpener affects later calls everywhere.
 */
#include "pantrio/main/HelpPages.h"

#include "pantrio/shell/Components.h"
#include "platform/os/Shell.h"
#include "platform/os/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pantrio::HelpPages {

namespace {

    // Returning a reference to a function-local static creates the string on first use, and
    // SetRoot assigns through the same reference.
    QString& rootOverride()
    {
        static QString folder;
        return folder;
    }

    Opener& opener()
    {
        static Opener open;
        return open;
    }

    QString tr(const char* text) { return QCoreApplication::translate("HelpPages", text); }

    const QString ContentsPage = QStringLiteral("index.html");

} // namespace

QString Root()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

void SetRoot(const QString& folder) { rootOverride() = folder; }

QString FolderOf(const QString& helpFile)
{
    // An empty name falls back to Help::File. completeBaseName drops any directory and just the
    // last extension, so "docs/a.b.hlp" gives the folder "a.b".
    const QString name = helpFile.isEmpty() ? Help::File : helpFile;
    return QDir(Root()).filePath(QFileInfo(name).completeBaseName());
}

QString PagePath(const QString& helpFile, int topic)
{
    const QString page
        = topic == Help::Contents ? ContentsPage : QStringLiteral("%1.html").arg(topic);
    return QDir(FolderOf(helpFile)).filePath(page);
}

void Show(const QString& helpFile, int topic)
{
    QString page = PagePath(helpFile, topic);
    if (!QFileInfo::exists(page)) {
        const QString contents = PagePath(helpFile, Help::Contents);
        if (!QFileInfo::exists(contents)) {
            ui::Prompter::current().error(tr("The help file %1 cannot be found.")
                                              .arg(QDir::toNativeSeparators(FolderOf(helpFile))));
            return;
        }
        // A topic this help file lacks: the contents lead the user on.
        os::trace(QStringLiteral("Help topic %1 has no page; showing the contents").arg(topic));
        page = contents;
    }
    os::trace(QStringLiteral("Help %1 topic %2: %3").arg(helpFile).arg(topic).arg(page));
    const QUrl url = QUrl::fromLocalFile(page);
    // An empty opener converts to false and selects the desktop's browser. That path gets the
    // fully encoded text, in which a space in the folder name becomes %20.
    const bool opened = opener() ? opener()(url) : os::openUrl(url.toString(QUrl::FullyEncoded));
    if (!opened)
        ui::Prompter::current().error(
            tr("No web browser could be started to show the help page %1.\n\nOpen that file "
               "in a web browser to read it.")
                .arg(QDir::toNativeSeparators(page)));
}

void RegisterWindowTopics(ui::Application& app)
{
    namespace C = Components;
    const std::pair<const QString&, int> topics[] = {
        { C::ItemsFilter, Help::Items },
        { C::ItemsFind, Help::Items },
        { C::ItemSearchInv, Help::Items },
        { C::VendorsFilter, Help::Vendors },
        { C::VendorsFind, Help::Vendors },
        { C::DialerInv, Help::Vendors },
        { C::DialerSetupInv, Help::Vendors },
        { C::InvReceiptsFilter, Help::Receipts },
        { C::InvAdjustmentsFilter, Help::Adjustments },
        { C::UsagesPost, Help::Usage },
        { C::EnterInventory, Help::EnterInventory },
        { C::BlankInventoryReportSelection, Help::EnterInventory },
        { C::InvTotalsFilter, Help::Totals },
        { C::InvHistoryFilter, Help::History },
        { C::InvReports, Help::Reports },
    };
    // The topics are set by component name, so no window has to exist yet. Several dialogs may
    // share one topic.
    for (const auto& [component, topic] : topics)
        app.setHelpTopicFor(component, topic);
}

void SetOpener(Opener open) { opener() = std::move(open); }

} // namespace pantrio::HelpPages
