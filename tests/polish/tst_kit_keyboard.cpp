// The design kit from the keyboard: every kind of control is a tab stop while it can act, the
// keys press it, the focus ring shows for the keyboard only, dialogs hold the keyboard, a view
// scrolls to the control reached by Tab, and ticking figures keep their width.
#include "../signin/qml_harness.h"
#include "quick_items.h"

#include <QDir>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

namespace {

// A window with one control named "control" between two plain buttons; `presses` counts its
// action.
QByteArray controlWindow(const QByteArray &control)
{
    return "Window { width: 520; height: 320; color: Theme.background; property int presses: 0\n"
           "  Column { x: 20; y: 20; spacing: 12; width: 400\n"
           "    DButton { objectName: 'before'; text: 'Before'; action: function () {} }\n"
           "    " + control + "\n"
           "    DButton { objectName: 'after'; text: 'After'; action: function () {} } } }";
}

// The focus ring of a control (its own, not one of a control inside it).
QQuickItem *ringOf(QQuickItem *control)
{
    for (QQuickItem *child : control->childItems()) {
        if (child->objectName() == u"focusRing")
            return child;
        for (QQuickItem *grandChild : child->childItems()) // a row keeps it in its inner box
            if (grandChild->objectName() == u"focusRing")
                return grandChild;
    }
    return nullptr;
}

} // namespace

class TestKitKeyboard : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    static void press(QQuickWindow *window, Qt::Key key)
    {
        QTest::keyClick(window, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(u"qrc:/"_s); }

    void controlsTakeTheKeyboard_data()
    {
        QTest::addColumn<QByteArray>("control");
        const QByteArray action = "action: function () { presses++ }";
        QTest::newRow("DButton") << "DButton { objectName: 'control'; text: 'Go'; " + action + " }";
        QTest::newRow("DButton, outline") << "DButton { objectName: 'control'; kind: DButton.Outline; text: 'Go'; " + action + " }";
        QTest::newRow("PrimaryButton") << "PrimaryButton { objectName: 'control'; text: 'Go'; " + action + " }";
        QTest::newRow("QuietButton") << "QuietButton { objectName: 'control'; text: 'Go'; " + action + " }";
        QTest::newRow("CircleIconButton") << "CircleIconButton { objectName: 'control'; icon: 'close'; label: 'Close'; " + action + " }";
        QTest::newRow("ListRow") << "ListRow { objectName: 'control'; width: 400; icon: 'info'; title: 'Row'; " + action + " }";
        QTest::newRow("DToggle") << "DToggle { objectName: 'control'; " + action + " }";
        QTest::newRow("DCard with a tap") << QByteArray("DCard { objectName: 'control'; width: 300; height: 80; tap: function () { presses++ } }");
    }
    // Tab reaches the control in its place, its ring shows, and Return, Enter and Space each
    // press it once; a click hides the ring, the next key shows it again.
    void controlsTakeTheKeyboard()
    {
        QFETCH(QByteArray, control);
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(controlWindow(control));
        QVERIFY(window);
        QQuickItem *item = harness.find(u"control"_s);
        QVERIFY(item);
        QQuickItem *ring = ringOf(item);
        QVERIFY(ring);

        press(window, Qt::Key_Tab);
        QVERIFY(harness.find(u"before"_s)->hasActiveFocus());
        QVERIFY(!ring->isVisible());
        press(window, Qt::Key_Tab);
        QVERIFY(item->hasActiveFocus());
        QVERIFY(ring->isVisible());
        QVERIFY(ring->width() >= item->width() - 8 && ring->height() >= item->height() - 8);
        const QString shots = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window->grabWindow().save(shots + u"/ring-"_s + QString::fromLatin1(QTest::currentDataTag())
                                          .replace(u", "_s, u"-"_s).replace(u' ', u'-') + u".png"_s);
        }

        int expected = 0;
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            press(window, key);
            QCOMPARE(window->property("presses").toInt(), ++expected);
        }

        harness.click(item);
        QCOMPARE(window->property("presses").toInt(), ++expected);
        QVERIFY(!ring->isVisible());
        press(window, Qt::Key_Tab);
        QVERIFY(harness.find(u"after"_s)->hasActiveFocus());
        QVERIFY(ringOf(harness.find(u"after"_s))->isVisible());
        press(window, Qt::Key_Backtab);
        QVERIFY(item->hasActiveFocus());
        QVERIFY(ring->isVisible());
    }

    void controlThatCannotActIsSkippedOrInert_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("tabStop");
        QTest::newRow("DButton without action") << QByteArray("DButton { objectName: 'control'; text: 'Go' }") << false;
        QTest::newRow("busy DButton") << QByteArray("DButton { objectName: 'control'; text: 'Go'; busy: true; action: function () { presses++ } }") << true;
        QTest::newRow("busy PrimaryButton") << QByteArray("PrimaryButton { objectName: 'control'; text: 'Go'; busy: true; action: function () { presses++ } }") << true;
        QTest::newRow("ListRow without action") << QByteArray("ListRow { objectName: 'control'; width: 400; title: 'Row' }") << false;
        QTest::newRow("DToggle without action") << QByteArray("DToggle { objectName: 'control' }") << false;
    }
    // Without an action a control is no tab stop; a busy one keeps the keyboard (it will act
    // again soon) but ignores the keys.
    void controlThatCannotActIsSkippedOrInert()
    {
        QFETCH(QByteArray, control);
        QFETCH(bool, tabStop);
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(controlWindow(control));
        QVERIFY(window);
        press(window, Qt::Key_Tab);
        press(window, Qt::Key_Tab);
        QCOMPARE(harness.find(u"control"_s)->hasActiveFocus(), tabStop);
        QCOMPARE(harness.find(u"after"_s)->hasActiveFocus(), !tabStop);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
            press(window, key);
        QCOMPARE(window->property("presses").toInt(), 0);
    }

    // A dialog starts on the control its content marks, keeps Tab inside, and Esc dismisses it
    // only when it is dismissible; the keyboard returns to where it was.
    void dialogHoldsTheKeyboard_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }
    void dialogHoldsTheKeyboard()
    {
        QFETCH(bool, dismissible);
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(
            "Window { id: w; width: 800; height: 500; property var result: 'pending'\n"
            "  Component { id: asking; Column { property var dialog; spacing: 8\n"
            "    DButton { objectName: 'first'; text: 'First'; action: function () { dialog.done('first') } }\n"
            "    DButton { objectName: 'second'; text: 'Second'; focus: true; action: function () { dialog.done('second') } } } }\n"
            "  DButton { objectName: 'opener'; x: 20; y: 20; text: 'Open'; action: function () {\n"
            "    Kit.showDesktopDialog(w.contentItem, asking, " + QByteArray(dismissible ? "true" : "false") + ")\n"
            "      .then(function (value) { result = value === undefined ? 'dismissed' : value }) } } }");
        QVERIFY(window);
        QQuickItem *opener = harness.find(u"opener"_s);
        press(window, Qt::Key_Tab);
        QVERIFY(opener->hasActiveFocus());
        press(window, Qt::Key_Return);

        QQuickItem *second = nullptr;
        QTRY_VERIFY((second = quickitems::find(window, u"second"_s)));
        QQuickItem *first = quickitems::find(window, u"first"_s);
        QTRY_VERIFY(second->hasActiveFocus());
        for (int i = 0; i < 3; ++i) {
            press(window, Qt::Key_Tab);
            QVERIFY(first->hasActiveFocus() || second->hasActiveFocus());
        }
        press(window, Qt::Key_Escape);
        if (dismissible) {
            QTRY_COMPARE(window->property("result").toString(), u"dismissed"_s);
            QTRY_VERIFY(opener->hasActiveFocus());
        } else {
            QVERIFY(first->hasActiveFocus() || second->hasActiveFocus());
            press(window, Qt::Key_Space);
            QTRY_VERIFY(window->property("result").toString() != u"pending"_s);
        }
    }

    // A sheet whose component nobody owns (made by Qt.createComponent) opens filled every time.
    void dialogContentBuiltAnewEachOpening()
    {
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(
            "Window { id: w; width: 800; height: 600\n"
            "  property Component sheet: Qt.createComponent('qrc:/Tovra/widgets/entitlement/DeviceLimitSheet.qml')\n"
            "  function open() { Kit.showAppSheet(w.contentItem, sheet, true) } }");
        QVERIFY(window);
        for (int opening = 1; opening <= 3; ++opening) {
            QMetaObject::invokeMethod(window, "open");
            QQuickItem *later = nullptr;
            QTRY_VERIFY((later = quickitems::find(window, u"sheetLater"_s)));
            QVERIFY(quickitems::find(window, u"sheetTitle"_s));
            harness.click(later);
            QTRY_VERIFY(quickitems::all(window, u"dialogScroller"_s, false).isEmpty());
        }
    }

    // Tab onto a control below a scrolling view's edge scrolls it into sight.
    void tabbedControlScrolledIntoView()
    {
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(
            "Window { id: w; width: 400; height: 300\n"
            "  onActiveFocusItemChanged: if (activeFocusItem) Kit.revealInView(activeFocusItem)\n"
            "  Flickable { objectName: 'view'; width: 400; height: 300; contentHeight: column.height; clip: true\n"
            "    Column { id: column; spacing: 40\n"
            "      Repeater { model: 12; DButton { objectName: 'b' + index; text: 'Button ' + index; action: function () {} } } } } }");
        QVERIFY(window);
        QQuickItem *view = harness.find(u"view"_s);
        for (int i = 0; i < 12; ++i) {
            press(window, Qt::Key_Tab);
            QQuickItem *button = quickitems::find(window, u"b"_s + QString::number(i));
            QVERIFY(button->hasActiveFocus());
            const QRectF box = button->mapRectToItem(view, QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(box.top() >= 0 && box.bottom() <= view->height(), qPrintable(QString::number(i)));
        }
        QVERIFY(view->property("contentY").toReal() > 0);
    }

    // Figures in TabularText all take one width; the same figures as plain text do not.
    void tabularFiguresKeepTheirWidth()
    {
        QmlHarness harness(m_engine);
        QQuickWindow *window = harness.load(
            "Window { width: 400; height: 200\n"
            "  TabularText { objectName: 'tabular'; font: Theme.font(15, 500) }\n"
            "  Text { objectName: 'plain'; font: Theme.font(15, 500) } }");
        QVERIFY(window);
        QQuickItem *tabular = harness.find(u"tabular"_s);
        QQuickItem *plain = harness.find(u"plain"_s);
        QList<qreal> tabularWidths, plainWidths;
        for (const QString &time : {u"00:00:00"_s, u"11:11:11"_s, u"01:47:59"_s}) {
            tabular->setProperty("text", time);
            plain->setProperty("text", time);
            QTRY_COMPARE(tabular->childItems().size(), time.size() + 1); // the cells and the repeater
            tabularWidths << tabular->implicitWidth();
            plainWidths << plain->implicitWidth();
        }
        QCOMPARE(tabularWidths[1], tabularWidths[0]);
        QCOMPARE(tabularWidths[2], tabularWidths[0]);
        QVERIFY(plainWidths[1] != plainWidths[0]); // the font's own figures are proportional
    }
};

QTEST_MAIN(TestKitKeyboard)
#include "tst_kit_keyboard.moc"
