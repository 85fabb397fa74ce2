#include "framework/forms/Controls.h"

#include <QScopedValueRollback>

void FireControlEvent(QObject* sender, TNotifyEvent handler) {
    if (handler)
        Application().SafeCall(sender, [&] { handler(sender); });
}

TCheckBox::TCheckBox(QWidget* parent) : TClickControl(parent) {
    connect(this, &QCheckBox::stateChanged, this, [this] { FireControlEvent(this, OnClick); });
}

TRadioButton::TRadioButton(QWidget* parent) : TClickControl(parent) {
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            FireControlEvent(this, OnClick);
    });
}

namespace {

// The events by which the user, not the program, moves the cursor of an edit.
bool isUserEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // A text set by the program shows from its start, as the system's edits show it, also when
    // it is the text the edit had (which moves only the cursor, to its end); the user's keys
    // and clicks leave the cursor where they put it.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (userEvents_ == 0 && now != 0)
            setCursorPosition(0);
    });
    connect(this, &QLineEdit::textChanged, this, [this] { FireControlEvent(this, OnChange); });
}

bool TEdit::event(QEvent* event) {
    const QScopedValueRollback<int> user(userEvents_,
                                         userEvents_ + int(isUserEvent(event->type())));
    return QLineEdit::event(event);
}
