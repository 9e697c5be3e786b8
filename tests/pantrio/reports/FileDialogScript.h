#pragma once

#include "platform/ui/ScriptedModal.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

/** What the tests of saved files share: answering a save dialog as a user would, and running
 *  the poppler tools on a written PDF. */
namespace FileDialogScript {

/** Answers the next file dialog as the user would: the path typed into its name box (which has
 *  the focus, so selectFile() would not reach it), then Save, and Yes to replacing the file
 *  when `replacing`. The dialog's object name is checked when `dialogName` is given. */
inline void saveAs(ui::ScriptedModal& modal, const QString& path, const QString& dialogName = {},
    bool replacing = false)
{
    modal.queue([path, dialogName, replacing](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        QVERIFY(dlg);
        QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
        if (!dialogName.isEmpty())
            QCOMPARE(dlg->objectName(), dialogName);
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // The user has said yes to replacing the file already (the dialog's own question).
        if (replacing)
            dlg->setOption(QFileDialog::DontConfirmOverwrite);
        d.accept(); // QFileDialog::accept, through QDialog
    });
}

/** Runs a poppler tool; empty when it is not installed. */
inline QString runTool(const char* tool, const QStringList& args)
{
    const QString exe = QStandardPaths::findExecutable(QLatin1String(tool));
    if (exe.isEmpty())
        return QString();
    QProcess proc;
    proc.start(exe, args);
    proc.waitForFinished(30000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace FileDialogScript
