#pragma once

#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

namespace ui {

/** Drives modal dialogs in tests. Each execModal() shows the dialog (without blocking), runs
 *  the next queued script on it and then, if the script left the dialog open, rejects it (as
 *  Escape would). With no script queued the dialog is shown and rejected. Installs itself
 *  while it lives and records the title of every dialog it ran. */
class ScriptedModal {
public:
    using Script = std::function<void(QDialog&)>;

    ScriptedModal()
    {
        setModalHandler([this](QDialog& d) { return run(d); });
    }
    ~ScriptedModal() { setModalHandler(nullptr); }

    void queue(Script s) { m_scripts.append(std::move(s)); }
    const QStringList& titles() const { return m_titles; }
    int pending() const { return int(m_scripts.size()); }

private:
    int run(QDialog& d)
    {
        m_titles.append(d.windowTitle());
        d.setResult(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        if (!m_scripts.isEmpty())
            m_scripts.takeFirst()(d);
        if (d.isVisible())
            d.reject();
        return d.result();
    }

    QList<Script> m_scripts;
    QStringList m_titles;
};

} // namespace ui
