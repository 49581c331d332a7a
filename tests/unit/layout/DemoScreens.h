#pragma once

#include "platform/layout/Layout.h"

#include <QHash>
#include <QString>

namespace olvy::test {

// Screens of the application rebuilt from their layout rules on abstract items, for the
// demonstration program and the frame tests. Text is measured by a fixed-pitch model:
// characters × 10 points wide, 20 points per line, baseline 15 below each line's top.
struct DemoScreen {
    LayoutItem* root = nullptr;
    QHash<QString, LayoutItem*> items;
};

double demoTextWidth(const QString& text);
// A label item: intrinsic width of its text on one line; with wrapping, the height of as many
// lines as the given width needs.
LayoutItem* addDemoLabel(LayoutEngine& engine, LayoutItem* superview, const QString& name, const QString& text,
                         bool wraps);

// The not-stocked screen's row of four cards on a 1024 × 768 view.
DemoScreen buildNotStockedRow(LayoutEngine& engine);
// The upper half of the fragrance details screen inside its scrolling content.
DemoScreen buildDetailsUpperHalf(LayoutEngine& engine, const QString& story);

} // namespace olvy::test
