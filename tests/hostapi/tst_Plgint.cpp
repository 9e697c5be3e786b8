/*
 * Exercises the registry that maps a class name to a factory: register, find, call the factory,
 * unregister. The registry is shared by the whole process, so cleanup() empties the two names used
 * here after each test, and the tests can run in any order.
 */
#include "hostapi/Plgint.h"

#include <QTest>

namespace {

// The tag tells which registered factory made an object. Q_OBJECT is needed for the qobject_cast
// back from QObject.
class Probe : public QObject {
    Q_OBJECT
public:
    explicit Probe(int tag)
        : tag(tag)
    {
    }
    int tag;
};

} // namespace

/** The class registry host and plug-ins meet in. */
class tst_Plgint : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed test too, so a name left registered cannot upset the next one.
    void cleanup()
    {
        plgint::UnRegisterClass(QStringLiteral("TProbe"));
        plgint::UnRegisterClass(QStringLiteral("TOther"));
    }

    void unknownNameGivesEmptyFactory()
    {
        QVERIFY(!plgint::FindClass(QStringLiteral("TProbe")));
        QVERIFY(!plgint::FindClass(QString()));
    }

    void registeredFactoryMakesNewInstances()
    {
        plgint::RegisterClass(QStringLiteral("TProbe"), [] { return new Probe(1); });
        const plgint::ClassFactory factory = plgint::FindClass(QStringLiteral("TProbe"));
        QVERIFY(factory);
        // The factory returns a plain pointer and the caller owns the object, hence the
        // unique_ptr.
        std::unique_ptr<QObject> a(factory());
        std::unique_ptr<QObject> b(factory());
        QVERIFY(a && b);
        QVERIFY(a.get() != b.get());
        QCOMPARE(qobject_cast<Probe*>(a.get())->tag, 1);
    }

    void namesAreExact()
    {
        plgint::RegisterClass(QStringLiteral("TProbe"), [] { return new Probe(1); });
        QVERIFY(!plgint::FindClass(QStringLiteral("tprobe")));
        QVERIFY(!plgint::FindClass(QStringLiteral("TProbe ")));
    }

    void registeringAgainReplaces()
    {
        plgint::RegisterClass(QStringLiteral("TProbe"), [] { return new Probe(1); });
        plgint::RegisterClass(QStringLiteral("TProbe"), [] { return new Probe(2); });
        // Tag 2 shows that the later registration won.
        std::unique_ptr<QObject> o(plgint::FindClass(QStringLiteral("TProbe"))());
        QCOMPARE(qobject_cast<Probe*>(o.get())->tag, 2);
    }

    void unregisterRemovesOnlyThatName()
    {
        plgint::RegisterClass(QStringLiteral("TProbe"), [] { return new Probe(1); });
        plgint::RegisterClass(QStringLiteral("TOther"), [] { return new Probe(3); });
        plgint::UnRegisterClass(QStringLiteral("TProbe"));
        QVERIFY(!plgint::FindClass(QStringLiteral("TProbe")));
        QVERIFY(plgint::FindClass(QStringLiteral("TOther")));
        plgint::UnRegisterClass(QStringLiteral("TNeverRegistered")); // harmless
    }
};

QTEST_GUILESS_MAIN(tst_Plgint)
#include "tst_Plgint.moc"
