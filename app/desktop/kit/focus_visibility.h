#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the kit draws focus rings: from a key press until the next pointer press. A keyboard
// user sees where the focus is; a click leaves no ring behind, as on the desktop platforms.
class FocusVisibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit FocusVisibility(QObject *parent = nullptr);
    ~FocusVisibility() override;

    bool keyboard() const { return m_keyboard; }

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKeyboard(bool keyboard);

    bool m_keyboard = false;
};
