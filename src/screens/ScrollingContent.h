#pragma once

#include <QString>

namespace olvy {

class ScrollView;
class View;

// A vertically scrolling view filling a screen's root, and inside it one content view as wide
// as the screen whose own rules give the content's height.
struct ScrollingContent {
    ScrollView* scrollView = nullptr;
    View* contentView = nullptr;

    // Adds both to `root`; the scroll view is called `scrollName` in the view tree.
    static ScrollingContent addTo(View* root, const QString& scrollName);
};

} // namespace olvy
