// The design kit's behaviour as a user meets it: buttons that must not react, the split page's
// switch between one and two columns, and dialogs over the window.
#include "qml_harness.h"

#include <QQmlEngine>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

class TestKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shared engine looks for QML modules under qrc:/ so that `import Tovra` in the harness
    // QML resolves. Each test builds its own QmlHarness, and that harness's window is destroyed
    // when the test returns.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    void buttonReactsOnlyWithActionAndNotBusy_data();
    void buttonReactsOnlyWithActionAndNotBusy();
    void splitColumns_data();
    void splitColumns();
    void splitFollowsResize();
    void tallDialogScrollsInsideItsPanel();
    void dialogResolvesWithItsValue();
    void dialogDismissal_data();
    void dialogDismissal();
    void listRowWithoutSubtitle_data();
    void listRowWithoutSubtitle();

private:
    // Builds a DesktopSplit that fills a window 600 high at the given width. The first stack holds
    // two blocks 120 high and the second stack one block 90 high. Returns null if the QML does not
    // load.
    QQuickWindow *loadSplit(QmlHarness &harness, int width);

    // Every test uses this one engine; a harness owns only the window it loads.
    QQmlEngine m_engine;
};

// Without an action, the button is dimmed to 0.5 and counts no clicks. While busy, it keeps full
// opacity and shows its spinner but still ignores clicks.
void TestKit::buttonReactsOnlyWithActionAndNotBusy_data()
{
    QTest::addColumn<bool>("hasAction");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("expectedClicks");
    QTest::addColumn<qreal>("expectedOpacity");
    QTest::addColumn<bool>("spinnerShown");

    QTest::newRow("action") << true << false << 1 << 1.0 << false;
    QTest::newRow("no action: dimmed") << false << false << 0 << 0.5 << false;
    QTest::newRow("busy: full opacity, spinner") << true << true << 0 << 1.0 << true;
}

void TestKit::buttonReactsOnlyWithActionAndNotBusy()
{
    QFETCH(bool, hasAction);
    QFETCH(bool, busy);
    QFETCH(int, expectedClicks);
    QFETCH(qreal, expectedOpacity);
    QFETCH(bool, spinnerShown);

    QmlHarness harness(m_engine);
    // The action is either a function that adds one to the window's `clicks` or null.
    const QByteArray qml = "Window { width: 300; height: 160; property int clicks: 0\n"
                           "  DButton { objectName: 'button'; x: 20; y: 20; text: 'Continue'; busy: "
        + QByteArray(busy ? "true" : "false") + "; action: "
        + QByteArray(hasAction ? "function () { clicks += 1 }" : "null") + " } }";
    QQuickWindow *window = harness.load(qml);
    QVERIFY(window);
    auto *button = harness.find("button");
    QVERIFY(button);

    // It clicks twice, so a button that reacts reaches 2. That makes expectedClicks a flag: the
    // row value 1 is checked as 2 and 0 as 0.
    harness.click(button);
    harness.click(button);
    QCOMPARE(window->property("clicks").toInt(), expectedClicks == 0 ? 0 : 2);
    QTRY_COMPARE(button->opacity(), expectedOpacity);
    // The spinner must exist in every row, even when hidden, because the lookup result is used
    // without a null check.
    QCOMPARE(button->findChild<QQuickItem *>(QStringLiteral("buttonSpinner"))->isVisible(), spinnerShown);
}

QQuickWindow *TestKit::loadSplit(QmlHarness &harness, int width)
{
    return harness.load("Window { width: " + QByteArray::number(width) + "; height: 600\n"
                        "  DesktopSplit { objectName: 'split'; anchors.fill: parent\n"
                        "    head: PageHead { objectName: 'head'; title: 'Plans' }\n"
                        "    firstStack: [ Rectangle { objectName: 'a1'; height: 120 },"
                        "                  Rectangle { objectName: 'a2'; height: 120 } ]\n"
                        "    secondStack: [ Rectangle { objectName: 'b1'; height: 90 } ] } }");
}

// 860 is the narrowest width that still gives two columns; one pixel less falls back to one
// column.
void TestKit::splitColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoColumns");
    QTest::newRow("860: two columns") << 860 << true;
    QTest::newRow("859: one column") << 859 << false;
    QTest::newRow("1280: two columns") << 1280 << true;
}

void TestKit::splitColumns()
{
    QFETCH(int, width);
    QFETCH(bool, twoColumns);

    QmlHarness harness(m_engine);
    QVERIFY(loadSplit(harness, width));
    QQuickItem *head = harness.find("head");
    QQuickItem *a1 = harness.find("a1");
    QQuickItem *a2 = harness.find("a2");
    QQuickItem *b1 = harness.find("b1");
    QVERIFY(head && a1 && a2 && b1);

    const QPointF a1Pos = harness.scenePos(a1), a2Pos = harness.scenePos(a2), b1Pos = harness.scenePos(b1);
    // Padding 38 at the sides and 30 at the top; blocks of a stack 14 apart.
    QCOMPARE(harness.scenePos(head), QPointF(38, 30));
    QCOMPARE(a1Pos.x(), 38.0);
    QCOMPARE(a2Pos.y(), a1Pos.y() + 120 + 14);
    // For 860: inner = 784. Less the 18 gutter leaves 766, so a1 is 766*112/200 = 428.96 wide, b1
    // is 337.04 wide, and b1 sits at x = 38 + 428.96 + 18 = 484.96.
    const qreal inner = width - 2 * 38;
    if (twoColumns) {
        QCOMPARE(a1->width(), (inner - 18) * 112 / 200);
        QCOMPARE(b1->width(), (inner - 18) * 88 / 200);
        QCOMPARE(b1Pos.y(), a1Pos.y());
        QCOMPARE(b1Pos.x(), 38 + a1->width() + 18);
    } else {
        QCOMPARE(a1->width(), inner);
        QCOMPARE(b1->width(), inner);
        QCOMPARE(b1Pos.x(), a1Pos.x());
        QCOMPARE(b1Pos.y(), a2Pos.y() + 120 + 18);
    }
}

// Starts at 860 (two columns, b1 level with a1), then narrows by a single pixel. It waits until
// the split's twoColumns flips, then checks that b1 has moved under a1 and stays visible.
void TestKit::splitFollowsResize()
{
    QmlHarness harness(m_engine);
    QQuickWindow *window = loadSplit(harness, 860);
    QVERIFY(window);
    QQuickItem *a1 = harness.find("a1");
    QQuickItem *b1 = harness.find("b1");
    QCOMPARE(harness.scenePos(b1).y(), harness.scenePos(a1).y());

    window->setWidth(859);
    QTRY_COMPARE(harness.find("split")->property("twoColumns").toBool(), false);
    QCOMPARE(harness.scenePos(b1).x(), harness.scenePos(a1).x());
    QVERIFY(harness.scenePos(b1).y() > harness.scenePos(a1).y() + a1->height());
    QVERIFY(b1->isVisible());
}

namespace {
// A window with dialog openers; `result` records how each dialog ended.
const QByteArray kDialogWindow =
    "Window { id: w; width: 800; height: 500; property var result: 'pending'\n"
    "  Component { id: tall; Column { property var dialog\n"
    "    Rectangle { objectName: 'tallContent'; width: parent.width; height: 1200; color: 'steelblue' } } }\n"
    "  Component { id: asking; Column { property var dialog\n"
    "    DButton { objectName: 'choose'; text: 'Choose'; action: function () { dialog.done('chosen') } } } }\n"
    "  function open(content, dismissible) {\n"
    "    result = 'pending'\n"
    "    Kit.showDesktopDialog(w.contentItem, content === 'tall' ? tall : asking, dismissible)\n"
    "      .then(function (value) { result = value === undefined ? 'dismissed' : value }) } }";

// Calls the QML `open` through invokeMethod, passing QVariant arguments as the JavaScript function
// expects. Returns null only if no `dialogScroller` item appears. Otherwise it also waits for the
// scroller's parent, the panel, to reach full opacity.
QQuickItem *openDialog(QmlHarness &harness, QQuickWindow *window, const char *content, bool dismissible)
{
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QString::fromLatin1(content)),
                              Q_ARG(QVariant, dismissible));
    QQuickItem *scroller = nullptr;
    if (!QTest::qWaitFor([&] { return (scroller = harness.find("dialogScroller")) != nullptr; }))
        return nullptr;
    // Wait for the opening transition to end.
    QTest::qWaitFor([&] { return scroller->parentItem() && scroller->parentItem()->opacity() == 1.0; });
    return scroller;
}
} // namespace

// 1200 of content in a 500-high window: the panel is capped at 440 but must stay over 300, its
// width is fixed at 460, and the scroller must be interactive.
void TestKit::tallDialogScrollsInsideItsPanel()
{
    QmlHarness harness(m_engine);
    QQuickWindow *window = harness.load(kDialogWindow);
    QVERIFY(window);
    QQuickItem *scroller = openDialog(harness, window, "tall", true);
    QVERIFY(scroller);
    QQuickItem *panel = scroller->parentItem();

    // The panel stays within the window less 60 and is 460 wide; its content scrolls.
    QTRY_VERIFY(panel->height() <= 500 - 60);
    QVERIFY(panel->height() > 300);
    QCOMPARE(panel->width(), 460.0);
    QVERIFY(scroller->property("contentHeight").toReal() >= 1200);
    QVERIFY(scroller->property("interactive").toBool());

    const QPointF centre = scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2));
    // The pixel delta is zero and the angle delta is (0, -360), three standard steps of 120, which
    // turns the wheel towards the user. It is aimed at the scroller's centre, so contentY must
    // move down from 0.
    QWheelEvent wheel(centre, window->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
    QTRY_VERIFY(scroller->property("contentY").toReal() > 0);
}

// The `choose` button calls dialog.done('chosen'). The promise hands that value to `result`, and
// the scroller must then leave the scene.
void TestKit::dialogResolvesWithItsValue()
{
    QmlHarness harness(m_engine);
    QQuickWindow *window = harness.load(kDialogWindow);
    QVERIFY(window);
    QQuickItem *scroller = openDialog(harness, window, "asking", true);
    QVERIFY(scroller);
    // A short dialog does not scroll.
    QVERIFY(!scroller->property("interactive").toBool());

    harness.click(harness.find("choose"));
    QTRY_COMPARE(window->property("result").toString(), QStringLiteral("chosen"));
    QTRY_VERIFY(!harness.find("dialogScroller"));
}

// A dismissed dialog resolves with undefined, which the window records as 'dismissed'. A dialog
// that cannot be dismissed leaves the 'pending' that `open` wrote.
void TestKit::dialogDismissal_data()
{
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dismissible") << true << QStringLiteral("dismissed");
    QTest::newRow("not dismissible") << false << QStringLiteral("pending");
}

void TestKit::dialogDismissal()
{
    QFETCH(bool, dismissible);
    QFETCH(QString, expected);

    QmlHarness harness(m_engine);
    QQuickWindow *window = harness.load(kDialogWindow);
    QVERIFY(window);
    QVERIFY(openDialog(harness, window, "asking", dismissible));

    // A click on the dimmed backdrop, far from the panel.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    if (dismissible) {
        QTRY_COMPARE(window->property("result").toString(), expected);
    } else {
        // Nothing is expected to change, so there is no condition to wait on. A fixed 250 ms pause
        // gives a wrong reaction time to show before the checks.
        QTest::qWait(250);
        QCOMPARE(window->property("result").toString(), expected);
        QVERIFY(harness.find("dialogScroller"));
    }
}

// Only a non-empty subtitle is shown; leaving the property out and setting it to an empty string
// must look the same.
void TestKit::listRowWithoutSubtitle_data()
{
    QTest::addColumn<QByteArray>("subtitle");
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("subtitle: ''") << false;
    QTest::newRow("given") << QByteArray("subtitle: 'Two devices'") << true;
}

void TestKit::listRowWithoutSubtitle()
{
    QFETCH(QByteArray, subtitle);
    QFETCH(bool, shown);

    QmlHarness harness(m_engine);
    // The row's QML is pasted in as given, so the "absent" row adds nothing to the ListRow.
    QVERIFY(harness.load("Window { width: 400; height: 120\n"
                         "  ListRow { objectName: 'row'; width: 400; icon: 'devices'; title: 'Devices'; "
                         + subtitle + " } }"));
    QQuickItem *row = harness.find("row");
    QCOMPARE(row->findChild<QQuickItem *>(QStringLiteral("listRowSubtitle"))->isVisible(), shown);
    QVERIFY(row->height() >= 60);
    // The title sits centred when it is alone.
    QQuickItem *title = row->findChild<QQuickItem *>(QStringLiteral("listRowTitle"));
    // The title's vertical centre, in row coordinates, must lie within 1 px of the row's middle
    // when no subtitle is shown.
    const qreal titleCentre = title->mapToItem(row, QPointF(0, title->height() / 2)).y();
    if (!shown)
        QVERIFY(qAbs(titleCentre - row->height() / 2) <= 1);
}

QTEST_MAIN(TestKit)
#include "tst_kit.moc"
