#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A common dialog of the system: shown modally over its owner when executed, it keeps its
// settings and its last answer between uses.
class TCommonDialog : public QObject {
    Q_OBJECT
public:
    explicit TCommonDialog(QWidget* owner);
    // Shows the dialog modally; true when the user confirmed it.
    bool Execute();

protected:
    virtual bool Run() = 0;
    QWidget* Owner() const;
};

// Who answers the dialogs instead of a person: tests and headless runs install one. It gets the
// dialog, sets its answer (a file name, a font, a colour) and returns whether it was confirmed.
using TDialogHook = std::function<bool(TCommonDialog& dialog)>;
// Returns the previous hook.
TDialogHook SetDialogHook(TDialogHook hook);
