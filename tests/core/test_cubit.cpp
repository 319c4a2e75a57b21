/*
 * Tests for the Cubit state holder and the Registry. A state equal to the current one is dropped,
 * so listeners and the stateChanged signal fire only on real changes. Listeners get the previous
 * and the current state in the order they subscribed, and one may unsubscribe itself while it is
 * being told. A closed cubit ignores emits, and a registry creates each type on its first lookup
 * and closes them newest first when it is destroyed.
 */
#include "core/cubit.h"
#include "core/registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Counter
{
    int value = 0;
    QString note;
    // The defaulted equality compares both value and note; that comparison is what lets the cubit
    // drop an emit equal to its state.
    bool operator==(const Counter &) const = default;
};

class CounterCubit : public Cubit<Counter>
{
public:
    // Every counter cubit starts from value 0 and an empty note.
    CounterCubit() : Cubit(Counter{}) {}
};

} // namespace

class TestCubit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void equalStateIsDropped()
    {
        CounterCubit cubit;
        // The spy watches the signal of the non-template base, which every Cubit shares.
        QSignalSpy changed(&cubit, &CubitBase::stateChanged);
        int told = 0;
        cubit.listen([&](const Counter &, const Counter &) { ++told; });

        // The second emit equals the first and is dropped; the third differs only in its note and
        // counts, so listener and signal both fire twice.
        cubit.emit({1, QStringLiteral("a")});
        cubit.emit({1, QStringLiteral("a")});
        cubit.emit({1, QStringLiteral("b")});

        QCOMPARE(told, 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(cubit.state().note, QStringLiteral("b"));
    }

    void listenersSeePreviousAndCurrentInSubscriptionOrder()
    {
        CounterCubit cubit;
        QStringList calls;
        cubit.listen([&](const Counter &previous, const Counter &current) {
            calls << QStringLiteral("first %1->%2").arg(previous.value).arg(current.value);
        });
        cubit.listen([&](const Counter &, const Counter &current) {
            calls << QStringLiteral("second %1").arg(current.value);
        });
        // The note is left empty, so only the value changes, from 0 to 5.
        cubit.emit({5});
        QCOMPARE(calls, QStringList({QStringLiteral("first 0->5"), QStringLiteral("second 5")}));
    }

    void listenerMayUnsubscribeItselfWhileBeingTold()
    {
        CounterCubit cubit;
        int once = 0, always = 0;
        // The id is a variable of its own, captured by reference, so the listener sees the value
        // listen returned by the time it runs.
        int id = 0;
        id = cubit.listen([&](const Counter &, const Counter &) {
            ++once;
            // Unsubscribing during notification must not skip the second listener on this emit,
            // and drops only this one from the next.
            cubit.unlisten(id);
        });
        cubit.listen([&](const Counter &, const Counter &) { ++always; });
        cubit.emit({1});
        cubit.emit({2});
        QCOMPARE(once, 1);
        QCOMPARE(always, 2);
    }

    void closedCubitIgnoresEmits()
    {
        CounterCubit cubit;
        QSignalSpy changed(&cubit, &CubitBase::stateChanged);
        cubit.close();
        cubit.emit({9});
        QVERIFY(cubit.isClosed());
        QCOMPARE(cubit.state().value, 0);
        QCOMPARE(changed.count(), 0);
    }

    void registryCreatesOnFirstLookupAndClosesNewestFirst()
    {
        QStringList log;
        // Logs its name before handing over to the cubit's own close, so the order of closes can
        // be checked.
        struct Named : CounterCubit
        {
            Named(QStringList &log, QString name) : log(log), name(std::move(name)) {}
            void close() override
            {
                log << QStringLiteral("close ") + name;
                CounterCubit::close();
            }
            QStringList &log;
            QString name;
        };
        // Two distinct types, since the registry keeps one instance per type.
        struct A : Named { using Named::Named; };
        struct B : Named { using Named::Named; };
        {
            // The registry lives only inside this block; leaving the block destroys it and closes
            // what it created.
            Registry registry;
            int created = 0;
            registry.registerFactory<A>([&] { ++created; return new A(log, QStringLiteral("a")); });
            registry.registerFactory<B>([&] { ++created; return new B(log, QStringLiteral("b")); });
            // Registering a factory does not call it.
            QCOMPARE(created, 0);
            QVERIFY(!registry.isCreated<A>());

            A *a = registry.get<A>();
            // A second lookup returns the same instance and creates nothing.
            QCOMPARE(registry.get<A>(), a);
            registry.get<B>();
            QCOMPARE(created, 2);
        }
        // B was created after A and so is closed first.
        QCOMPARE(log, QStringList({QStringLiteral("close b"), QStringLiteral("close a")}));
    }
};

QTEST_GUILESS_MAIN(TestCubit)
#include "test_cubit.moc"
