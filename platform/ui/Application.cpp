/*
 * Keeps the program's screens as child windows of one hidden widget and answers F1 for them.
 * form() looks among the direct children first and calls a registered factory when the name is not
 * there, adopting the result if needed. The event filter sees key presses before the controls do,
 * and finds a help topic by walking up the parent chain. That same chain decides which windows
 * count as the application's own.
 */
#include "platform/ui/Application.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui {

namespace {
    Application* g_instance = nullptr;

    /** The dynamic property that carries a widget's help topic. */
    constexpr char HelpTopicProperty[] = "helpTopic";
} // namespace

Application::Application()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Application"));
    setAttribute(Qt::WA_DontShowOnScreen);
    Q_ASSERT(!g_instance);
    g_instance = this;
    // F1 is seen before any control gets it, so that every screen answers it alike without
    // a shortcut of its own.
    if (QCoreApplication* core = QCoreApplication::instance())
        core->installEventFilter(this);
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

void Application::setHelpTopic(QWidget* widget, int topic)
{
    widget->setProperty(HelpTopicProperty, topic);
}

void Application::setHelpTopicFor(const QString& componentName, int topic)
{
    m_componentTopics.insert(componentName, topic);
}

// The nearest widget wins, and on one window the property is checked before the component name.
// Names are looked up for windows alone, so a control that shares a registered name does not
// match.
int Application::helpTopic(const QWidget* widget)
{
    const Application* app = instance();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property(HelpTopicProperty);
        if (topic.isValid())
            return topic.toInt();
        if (app && w->isWindow()) {
            const auto byName = app->m_componentTopics.constFind(w->objectName());
            if (byName != app->m_componentTopics.constEnd())
                return *byName;
        }
    }
    return -1;
}

bool Application::owns(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object also sees events for objects that are not widgets; the
    // cast to QWidget below relies on this check.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    int topic = helpTopic(widget);
    if (topic < 0) {
        if (!owns(widget))
            return false; // not one of ours
        topic = 0;
    }
    // Holding F1 down opens help once, but the repeats are still consumed.
    if (!key->isAutoRepeat())
        showHelp(topic);
    return true;
}

QWidget* Application::findFormWidget(const QString& name) const
{
    // Limited to direct children so that a control inside a screen with the same name is not taken
    // for the screen.
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void Application::adopt(QWidget* form)
{
    // The flags are read first and passed on because setParent() without flags would turn the
    // window into an embedded child. Reparenting also hides a visible widget, so it has to be
    // shown again afterwards.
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
        // A name set by the factory is kept, and later lookups go by that name.
        if (created->objectName().isEmpty())
            created->setObjectName(name);
    }
    return created;
}

void Application::showForm(QWidget* form)
{
    // show() alone would leave a minimised window minimised.
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

} // namespace ui
