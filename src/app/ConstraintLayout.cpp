/*
 * Keeps a tree of layout items in step with the view tree and carries frames between the two
 * around one solve. A view starts with an entry in m_pins, which makes its own frame an input.
 * Being passed to a visual format, or as a rule's first view, erases that entry and makes its
 * frame an output. layout() updates the item tree, feeds in pins and content sizes, solves, then
 * writes frames back.
 */
#include "app/ConstraintLayout.h"

#include "platform/ui/Label.h"

namespace olvy {

namespace {

// A line count of 0 counts as wrapping too, not only 2 or more.
bool wrapsText(const View* view)
{
    const auto* label = qobject_cast<const Label*>(view);
    return label && label->numberOfLines() != 1;
}

} // namespace

ConstraintLayout& ConstraintLayout::shared()
{
    static ConstraintLayout layout;
    return layout;
}

LayoutItem* ConstraintLayout::itemForView(View* view)
{
    if (LayoutItem* item = m_items.value(view))
        return item;
    // A screen's root starts a tree of its own, whatever it is shown in.
    View* superview = qobject_cast<ConstraintRootView*>(view) ? nullptr : view->superview();
    LayoutItem* parent = superview ? itemForView(superview) : nullptr;
    LayoutItem* item = m_engine.createItem(parent, view->objectName());
    m_items.insert(view, item);
    m_views.insert(item, view);
    m_pins.insert(view, FramePin());
    QObject::connect(view, &QObject::destroyed, [this](QObject* gone) { forget(gone); });
    return item;
}

LayoutItem* ConstraintLayout::followSuperview(View* view)
{
    LayoutItem* item = itemForView(view);
    View* superview = qobject_cast<ConstraintRootView*>(view) ? nullptr : view->superview();
    LayoutItem* parent = superview ? itemForView(superview) : nullptr;
    if (item->superview() == parent)
        return item;
    // Pins name the old superview: drop them, they are made again against the new one.
    if (auto pin = m_pins.find(view); pin != m_pins.end()) {
        for (LayoutConstraintId id : pin->ids) {
            if (id)
                m_engine.removeConstraint(id);
        }
        *pin = FramePin();
    }
    if (parent)
        m_engine.setSuperview(item, parent);
    else
        m_engine.removeFromSuperview(item);
    return item;
}

// Erasing the entry, not just emptying it, switches the view to rule placement, since layout()
// tests only whether the key exists. Removing the view's rules later does not bring the pin back.
void ConstraintLayout::markPlacedByRules(View* view)
{
    followSuperview(view);
    const auto pin = m_pins.constFind(view);
    if (pin == m_pins.constEnd())
        return;
    for (LayoutConstraintId id : pin->ids) {
        if (id)
            m_engine.removeConstraint(id);
    }
    m_pins.erase(pin);
}

void ConstraintLayout::forget(QObject* object)
{
    // Called from ~QObject: only the address is used.
    View* view = static_cast<View*>(object);
    // Null when an ancestor's destruction has already cleared this view's entries, so the later
    // signal does nothing.
    LayoutItem* item = m_items.take(view);
    if (!item)
        return;
    m_pins.remove(view);
    // Destroying the item destroys its subtree; the subviews' own destruction follows later.
    QList<LayoutItem*> pending{item};
    // The walk reads subviews from live items, so destroyItem has to wait until it ends. Otherwise
    // the hashes would keep pointers to destroyed items.
    while (!pending.isEmpty()) {
        LayoutItem* current = pending.takeLast();
        pending += current->subviews();
        if (View* owner = m_views.take(current); owner && owner != view) {
            m_items.remove(owner);
            m_pins.remove(owner);
        }
    }
    m_engine.destroyItem(item);
}

QList<LayoutConstraintId> ConstraintLayout::addConstraintsWithVisualFormat(const QString& format,
    VisualFormatOptions options, const Views& views, const VisualFormatMetrics& metrics)
{
    VisualFormatViews items;
    // Each view in the map loses its pin, even one the format does not mention. Items go in under
    // the caller's keys, so the format need not use the items' own names.
    for (auto it = views.constBegin(); it != views.constEnd(); ++it) {
        markPlacedByRules(it.value());
        LayoutItem* item = itemForView(it.value());
        if (item->name().isEmpty())
            item->setName(it.key());
        items.insert(it.key(), item);
    }
    return m_engine.addConstraintsWithVisualFormat(format, options, metrics, items).constraints;
}

LayoutConstraintId ConstraintLayout::addConstraint(View* first, LayoutAttribute firstAttribute,
    LayoutRelation relation, View* second, LayoutAttribute secondAttribute, double multiplier, double constant)
{
    markPlacedByRules(first);
    // The second view is followed but not marked, so it keeps any pin it has. With a null second
    // the passed attribute is ignored: Width, Equal, null and a constant of 40 ask for a width of
    // 40.
    LayoutItem* secondItem = second ? followSuperview(second) : nullptr;
    return m_engine.addConstraint(LayoutConstraint::make(itemForView(first), firstAttribute, relation, secondItem,
        secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute, multiplier, constant));
}

void ConstraintLayout::removeConstraints(const QList<LayoutConstraintId>& ids)
{
    m_engine.removeConstraints(ids);
}

void ConstraintLayout::refreshContent(View* view, LayoutItem* item)
{
    const QSizeF natural = view->intrinsicContentSize();
    // A wrapping label's height depends on the width the rules give it, so the engine gets a
    // callback and no intrinsic width. The callback is installed once and returns 0 after the
    // label is gone.
    if (wrapsText(view)) {
        if (!item->hasHeightForWidth()) {
            QPointer<View> guarded(view);
            item->setHeightForWidth([guarded](double width) {
                return guarded ? static_cast<Label*>(guarded.data())->sizeThatFits(width).height() : 0.0;
            });
        }
        item->setIntrinsicSize({kNoIntrinsicMetric, natural.height()});
        m_engine.invalidateIntrinsicSize(item);
        return;
    }
    const LayoutSize size{natural.width(), natural.height()};
    if (!(item->intrinsicSize() == size))
        item->setIntrinsicSize(size);
    // The offset counts from the bottom: a natural height of 20 with the last baseline at 15 gives
    // 5.
    if (const auto* label = qobject_cast<const Label*>(view); label && natural.height() > 0)
        item->setBaselineOffsetFromBottom(natural.height() - label->lastBaselineOffset());
}

void ConstraintLayout::pinToFrame(View* view, LayoutItem* item)
{
    FramePin& pin = m_pins[view];
    const QRectF frame = view->frame();
    if (pin.ids[0] && pin.frame == frame)
        return;
    // The order must match pin.ids. A frame of (10, 20, 100, 50) becomes left = superview left +
    // 10, top = superview top + 20, width 100 and height 50; a later change only replaces these
    // constants.
    const double values[4] = {frame.x(), frame.y(), frame.width(), frame.height()};
    if (pin.ids[0]) {
        for (int i = 0; i < 4; ++i)
            m_engine.setConstant(pin.ids[i], values[i]);
    } else {
        LayoutItem* superview = item->superview();
        using A = LayoutAttribute;
        pin.ids[0] = m_engine.addConstraint(LayoutConstraint::make(item, A::Left, LayoutRelation::Equal, superview, A::Left, 1, values[0]));
        pin.ids[1] = m_engine.addConstraint(LayoutConstraint::make(item, A::Top, LayoutRelation::Equal, superview, A::Top, 1, values[1]));
        pin.ids[2] = m_engine.addConstraint(LayoutConstraint::make(item, A::Width, LayoutRelation::Equal, values[2]));
        pin.ids[3] = m_engine.addConstraint(LayoutConstraint::make(item, A::Height, LayoutRelation::Equal, values[3]));
    }
    pin.frame = frame;
}

void ConstraintLayout::layout(View* root)
{
    LayoutItem* rootItem = itemForView(root);
    m_pins.remove(root); // the root's frame is given by whoever shows the screen

    // Follow the view tree: views moved into this screen join its rules, views taken out leave them.
    QList<View*> pending{root};
    QList<QPair<View*, LayoutItem*>> inTree;
    while (!pending.isEmpty()) {
        View* view = pending.takeLast();
        // Subviews are queued before the test below, so constrained views are found even beneath
        // views without an item.
        pending += view->subviews();
        if (view == root || !m_items.contains(view))
            continue;
        inTree.append({view, followSuperview(view)});
    }
    QList<LayoutItem*> items = rootItem->subviews();
    while (!items.isEmpty()) {
        LayoutItem* item = items.takeLast();
        View* view = m_views.value(item);
        // An item whose view has left the tree is cut with its whole subtree; only items that stay
        // are searched further.
        if (view && view->isDescendantOf(root)) {
            items += item->subviews();
            continue;
        }
        m_engine.removeFromSuperview(item); // drops the rules across the cut, pins included
        // The ids are dead after the cut; clearing them makes pinToFrame build new constraints if
        // the view comes back.
        if (auto pin = m_pins.find(view); pin != m_pins.end())
            *pin = FramePin();
    }

    for (const auto& [view, item] : inTree) {
        if (m_pins.contains(view))
            pinToFrame(view, item);
        else
            refreshContent(view, item);
    }
    m_engine.layout(rootItem, {root->bounds().width(), root->bounds().height()});
    for (const auto& [view, item] : inTree) {
        if (m_pins.contains(view))
            continue;
        const LayoutRect frame = item->frame();
        view->setFrame(QRectF(frame.x, frame.y, frame.width, frame.height));
    }
}

void ConstraintRootView::layoutSubviews()
{
    ConstraintLayout::shared().layout(this);
}

} // namespace olvy
