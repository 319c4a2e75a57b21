/*
 * An application-wide event filter records whether the most recent input came from the keyboard or
 * from a pointer, touch or tablet. It emits keyboardChanged only when that kind changes.
 */
#include "focus_visibility.h"

#include <QCoreApplication>
#include <QEvent>

FocusVisibility::FocusVisibility(QObject *parent) : QObject(parent)
{
    // With no application instance yet, nothing is filtered.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

FocusVisibility::~FocusVisibility()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool FocusVisibility::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setKeyboard(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboard(false);
        break;
    default:
        break;
    }
    // Every event passes on unchanged; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void FocusVisibility::setKeyboard(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    Q_EMIT keyboardChanged();
}
