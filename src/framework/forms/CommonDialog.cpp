/*
 * Execute hands the dialog to a hook held in one function-local static when one is set, and
 * otherwise runs the dialog's own Run.
 */
#include "framework/forms/CommonDialog.h"

#include <QWidget>
#include <utility>

namespace {

TDialogHook& hookSlot() {
    static TDialogHook hook;
    return hook;
}

} // namespace

TDialogHook SetDialogHook(TDialogHook hook) {
    return std::exchange(hookSlot(), std::move(hook));
}

TCommonDialog::TCommonDialog(QWidget* owner) : QObject(owner) {}

QWidget* TCommonDialog::Owner() const {
    return qobject_cast<QWidget*>(parent());
}

bool TCommonDialog::Execute() {
    if (hookSlot())
        return hookSlot()(*this);
    return Run();
}
