#pragma once

#include "framework/forms/Stacking.h"

// A sunken box or line drawn on its parent's area, setting off a group of controls: a graphic
// control, so the labels made after it lie above it.
class TBevel : public TGraphicWidget {
    Q_OBJECT
public:
    enum TBevelShape { bsBox, bsBottomLine };

    explicit TBevel(QWidget* parent = nullptr, TBevelShape shape = bsBox);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_;
};
