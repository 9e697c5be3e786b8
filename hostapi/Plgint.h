#pragma once

#include <QObject>
#include <QString>
#include <QtPlugin>
#include <functional>

class QDateTime;
class QMenu;
class QWidget;

#if defined(HOSTAPI_LIBRARY)
#define HOSTAPI_EXPORT Q_DECL_EXPORT
#else
#define HOSTAPI_EXPORT Q_DECL_IMPORT
#endif

/** What the host offers a plug-in: offered by the widget the host passes to Init. */
class IHostInterface { // IID "{D0CC89C2-461D-49FE-B719-C343C1AC9430}"
public:
    virtual ~IHostInterface() = default;
    /** The name of the user signed on to the host. */
    virtual void GetCurrentUserName(QString& userName) = 0; // the first operation
};

/** What a plug-in module offers the host. */
class IPlugInModule { // IID "{9C4CD2EC-5B8B-4395-AB5F-3C1EF7B78818}"
public:
    virtual ~IPlugInModule() = default;
    virtual void Init(QWidget* host) = 0;
    virtual void SetMenu(QMenu& parent) = 0;
    virtual void PrepareMenuDate(const QDateTime& date) = 0;
    virtual bool GetIsModuleInstalled(const QString& name) = 0;
};

Q_DECLARE_INTERFACE(IHostInterface, "{D0CC89C2-461D-49FE-B719-C343C1AC9430}")
Q_DECLARE_INTERFACE(IPlugInModule, "{9C4CD2EC-5B8B-4395-AB5F-3C1EF7B78818}")

/** The process-wide class registry through which a host creates a plug-in's entry class by the
 *  name its metadata gives ("Description"). */
namespace plgint {

/** Makes a new instance; the caller owns it. */
using ClassFactory = std::function<QObject*()>;

/** Registers (or replaces) the factory for name. */
HOSTAPI_EXPORT void RegisterClass(const QString& name, ClassFactory factory);
HOSTAPI_EXPORT void UnRegisterClass(const QString& name);
/** The factory registered under name (exact name); empty when the name is unknown. */
HOSTAPI_EXPORT ClassFactory FindClass(const QString& name);

} // namespace plgint
