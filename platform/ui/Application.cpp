#include "platform/ui/Application.h"

#include <QApplication>

namespace ui {

namespace {
    Application* g_instance = nullptr;
}

Application::Application()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Application"));
    setAttribute(Qt::WA_DontShowOnScreen);
    Q_ASSERT(!g_instance);
    g_instance = this;
}

Application::~Application()
{
    // Screens are deleted with their owner; clear the instance first so that none of them
    // finds a half-destroyed application while closing.
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

void Application::setTitle(const QString& title)
{
    m_title = title;
    QApplication::setApplicationDisplayName(title);
    emit titleChanged(title);
}

void Application::showHelp(int topic)
{
    if (m_helpHandler)
        m_helpHandler(m_helpFile, topic);
}

QWidget* Application::findFormWidget(const QString& name) const
{
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void Application::adopt(QWidget* form)
{
    const Qt::WindowFlags flags = form->windowFlags() | Qt::Window;
    form->setParent(this, flags);
}

void Application::registerForm(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QWidget* Application::form(const QString& name)
{
    if (QWidget* existing = findFormWidget(name))
        return existing;
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        return nullptr;
    QWidget* created = (*it)(*this);
    if (created) {
        if (created->parent() != this)
            adopt(created);
        if (created->objectName().isEmpty())
            created->setObjectName(name);
    }
    return created;
}

void Application::showForm(QWidget* form)
{
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

} // namespace ui
