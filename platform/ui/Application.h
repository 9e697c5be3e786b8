#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <typeinfo>

namespace ui {

/** The host's application object: a hidden widget that owns every screen. Screens are
 *  top-level windows whose parent is the application (Qt::Window), found again by their
 *  component name (objectName) and kept until the host ends, unless a screen deletes itself
 *  on close. Also holds the program title (the caption of questions) and the help file.
 *
 *  Screens of higher floors are opened by name through registered factories, so a lower floor
 *  never includes their headers. One instance per process; tests make their own. */
class Application : public QWidget {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    /** The one instance; null before it is made. */
    static Application* instance();

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    /** Opens help topic `topic` (0: the contents) of the help file through the installed help
     *  handler; without one nothing happens (the host decides how help is shown). */
    void showHelp(int topic);
    using HelpHandler = std::function<void(const QString& helpFile, int topic)>;
    void setHelpHandler(HelpHandler h) { m_helpHandler = std::move(h); }

    /** Gives `widget` (usually a screen) its help topic: F1 pressed in it, in one of its
     *  controls or in a dialog or message box it owns opens that topic. F1 in a window the
     *  application owns that has no topic opens the contents; F1 in any other window (the
     *  host's) is left alone. */
    static void setHelpTopic(QWidget* widget, int topic);
    /** Gives the windows whose component name (objectName) is `componentName` the help topic
     *  `topic`, for windows that do not carry one of their own (setHelpTopic wins). */
    void setHelpTopicFor(const QString& componentName, int topic);
    /** The topic of `widget` or of the nearest widget it lies in that has one, across window
     *  boundaries (a dialog owned by a screen takes the screen's); a window without one of its
     *  own takes the one given for its component name. -1 when none has. */
    static int helpTopic(const QWidget* widget);
    /** True when `widget` lies in a window the application owns. */
    bool owns(const QWidget* widget) const;

    /** The screen owned by the application whose component name is `name`; null when none. */
    template <class T = QWidget> T* findForm(const QString& name) const
    {
        return qobject_cast<T*>(findFormWidget(name));
    }
    QWidget* findFormWidget(const QString& name) const;

    /** Makes `form` a top-level window owned by the application (keeps its window flags). */
    void adopt(QWidget* form);

    /** A factory creates a screen owned by the application and names it; `name` is the
     *  component name. Registering a name again replaces its factory. */
    using Factory = std::function<QWidget*(Application&)>;
    void registerForm(const QString& name, Factory factory);
    bool hasFactory(const QString& name) const { return m_factories.contains(name); }
    /** The existing screen of that name, or a new one from its factory; null when neither. */
    QWidget* form(const QString& name);
    template <class T> T* form(const QString& name) { return qobject_cast<T*>(form(name)); }

    /** Shows a screen without blocking, as the main window's actions do: restores it when
     *  minimised, raises and activates it. */
    static void showForm(QWidget* form);

    /** A small interface that a higher floor offers to the screens below it (the main
     *  window's actions, a site's access rules), found by its type. Not owned: whoever sets
     *  one removes it (null) before it goes. */
    template <class I> void setService(I* service)
    {
        const QByteArray key(typeid(I).name());
        if (service)
            m_services.insert(key, service);
        else
            m_services.remove(key);
    }
    /** The interface of that type set last; null when none. */
    template <class I> I* service() const
    {
        return static_cast<I*>(m_services.value(QByteArray(typeid(I).name())));
    }
    /** Removes `service` when it is still the one set for its type. */
    template <class I> void clearService(I* service)
    {
        if (this->service<I>() == service)
            setService<I>(nullptr);
    }

signals:
    void titleChanged(const QString& title);

protected:
    /** F1 anywhere in the program's windows (watched through the application object). */
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_title;
    QString m_helpFile;
    HelpHandler m_helpHandler;
    QHash<QString, int> m_componentTopics;
    QHash<QString, Factory> m_factories;
    QHash<QByteArray, void*> m_services;
};

} // namespace ui
