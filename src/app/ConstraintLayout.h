#pragma once

#include "platform/layout/Layout.h"
#include "platform/ui/View.h"

#include <QHash>
#include <QList>
#include <QString>

namespace olvy {

// Places views by constraint rules. Each view named in a rule gets a layout item that mirrors
// its place in the view tree; a view that only holds constrained subviews (or is merely named
// as a second item) keeps the frame it was given, which the rules see as fixed. The rules of
// one screen are solved when its root, a ConstraintRootView, lays out.
//
// One engine for the whole process, used on the main thread: a tile built before it is added
// to a screen (a card inside its button) already carries its rules into that screen.
class ConstraintLayout {
public:
    static ConstraintLayout& shared();

    using Views = QHash<QString, View*>;

    // Adds the rules of one visual-format string between `views`; "|" is their shared superview.
    // A malformed string adds nothing and writes its error to the system log.
    QList<LayoutConstraintId> addConstraintsWithVisualFormat(const QString& format, VisualFormatOptions options,
        const Views& views, const VisualFormatMetrics& metrics = {});
    // first.attribute (relation) multiplier × second.attribute + constant; `second` may be null.
    LayoutConstraintId addConstraint(View* first, LayoutAttribute firstAttribute, LayoutRelation relation,
        View* second, LayoutAttribute secondAttribute, double multiplier = 1, double constant = 0);
    void removeConstraints(const QList<LayoutConstraintId>& ids);

    // Solves the rules of the tree under `root` at the root's size and places its views.
    void layout(View* root);

    // The number of views that have a layout item (for tests of clean-up).
    int itemCount() const { return int(m_items.size()); }

private:
    ConstraintLayout() = default;
    LayoutItem* itemForView(View* view);
    // The view's item, moved under its superview's item when the view has moved since.
    LayoutItem* followSuperview(View* view);
    void markPlacedByRules(View* view);
    void forget(QObject* view);
    void refreshContent(View* view, LayoutItem* item);
    void pinToFrame(View* view, LayoutItem* item);

    struct FramePin {
        LayoutConstraintId ids[4] = {0, 0, 0, 0};
        QRectF frame;
    };

    LayoutEngine m_engine;
    QHash<View*, LayoutItem*> m_items;
    QHash<LayoutItem*, View*> m_views;
    QHash<View*, FramePin> m_pins; // views that are not placed by rules, pinned to their own frame
};

// The root view of a screen placed by rules: its layout pass solves them.
class ConstraintRootView : public View {
    Q_OBJECT
public:
    using View::View;

protected:
    void layoutSubviews() override;
};

} // namespace olvy
