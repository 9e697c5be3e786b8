/*
 * Maps class names to factories under one mutex, so threads can register, drop and look up entry
 * classes at once; a lookup returns a copy, and the lock is released before the caller runs it.
 */
#include "hostapi/Plgint.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace plgint {

namespace {

    struct Registry {
        QMutex mutex;
        QHash<QString, ClassFactory> classes;
    };

    Registry& registry()
    {
        // Constructed on first call, so static initialisers elsewhere can already register.
        static Registry r;
        return r;
    }

} // namespace

void RegisterClass(const QString& name, ClassFactory factory)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.classes.insert(name, std::move(factory));
}

void UnRegisterClass(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.classes.remove(name);
}

ClassFactory FindClass(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.classes.value(name);
}

} // namespace plgint
