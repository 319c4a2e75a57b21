#pragma once

// Finding and pressing items of a real window. The search walks the visual tree, not the QObject
// tree: delegates of views and the content of popups have no QObject parent to be found through.
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quickitems {

inline void collect(QQuickItem *item, const QString &name, bool visibleOnly, QList<QQuickItem *> &found)
{
    if (visibleOnly && !item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, visibleOnly, found);
}

// Every item of that name under the window's content (popups included).
inline QList<QQuickItem *> all(QQuickWindow *window, const QString &name, bool visibleOnly = true)
{
    QList<QQuickItem *> found;
    if (window)
        collect(window->contentItem(), name, visibleOnly, found);
    return found;
}

// The first shown item of that name, or null.
inline QQuickItem *find(QQuickWindow *window, const QString &name)
{
    const QList<QQuickItem *> found = all(window, name);
    return found.isEmpty() ? nullptr : found.constFirst();
}

// The shown item of that name when there is exactly one, or null.
inline QQuickItem *single(QQuickWindow *window, const QString &name)
{
    const QList<QQuickItem *> found = all(window, name);
    return found.size() == 1 ? found.constFirst() : nullptr;
}

// Whether every page stack and popup above the item has finished its transition: a stack ignores
// input until then, and a popup still opening may be the one that is closing, which takes no
// click at all.
inline bool settled(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickStackView") && p->property("busy").toBool())
            return false;
        if (p->inherits("QQuickPopupItem")) {
            const QObject *popup = p->parent();
            if (popup && popup->inherits("QQuickPopup") && !popup->property("opened").toBool())
                return false;
        }
    }
    return true;
}

// Clicks the item's centre once the page stacks above it have settled. A delegate can be made
// anew while they settle: then the test fails instead of touching the one that went.
inline void click(QQuickItem *item)
{
    QVERIFY(item && item->window());
    const QPointer<QQuickItem> alive(item);
    QTRY_VERIFY(!alive || settled(alive));
    QVERIFY2(alive, "the item went away before it could be clicked");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Replaces the text of a text input by typing `keys` into it, one key at a time (QTest types
// whole strings into widgets only).
inline void type(QQuickItem *input, const QString &keys)
{
    QVERIFY(input && input->window());
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());
    input->setProperty("text", QString());
    for (const QChar c : keys)
        QTest::keyClick(input->window(), c.toLatin1());
}

} // namespace quickitems
