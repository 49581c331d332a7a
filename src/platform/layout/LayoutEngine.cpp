/*
 * Keeps the item trees and the table of rules, and passes edits on to the LayoutSystem of the tree
 * they touch. A system is made by the first layout() of a root; until then edits only change the
 * items and the rule table, from which the system later builds its tableau. Edits also set
 * m_treeChanged on the root, which needsLayout() reads and layout() clears. Small edits (a rule, a
 * constant, an intrinsic size) go straight to the system, while moving or destroying items makes
 * it rebuild at its next layout.
 */
#include "platform/layout/LayoutEngine.h"

#include "platform/foundation/SystemLog.h"
#include "platform/layout/LayoutSystem.h"

#include <QSet>

namespace olvy {

namespace {

// Why the rule cannot be used, or nothing when it can.
std::optional<QString> invalidity(const LayoutConstraint& c, const LayoutEngine* engine)
{
    // This test comes first because the later ones, and systemOf() for an accepted rule,
    // dereference firstItem.
    if (!c.firstItem || c.firstAttribute == LayoutAttribute::NotAnAttribute)
        return QStringLiteral("it has no first item and attribute");
    if (c.firstItem->engine() != engine || (c.secondItem && c.secondItem->engine() != engine))
        return QStringLiteral("its items belong to another engine");
    const bool hasSecond = c.secondItem != nullptr;
    // Both must be present or both absent: an attribute without an item has nothing to read, and
    // an item without an attribute would not enter the expression.
    if (hasSecond != (c.secondAttribute != LayoutAttribute::NotAnAttribute))
        return QStringLiteral("a second item needs a second attribute and the other way round");
    if (!hasSecond)
        return std::nullopt;
    if (isLocationAttribute(c.firstAttribute) != isLocationAttribute(c.secondAttribute))
        return QStringLiteral("a position cannot be related to a size");
    // Sizes are exempt from the axis test, so an aspect rule such as width = 2 × height is
    // accepted while left = top is not.
    if (isLocationAttribute(c.firstAttribute) && isHorizontalAttribute(c.firstAttribute) != isHorizontalAttribute(c.secondAttribute))
        return QStringLiteral("a horizontal position cannot be related to a vertical one");
    return std::nullopt;
}

} // namespace

LayoutEngine::LayoutEngine() = default;
LayoutEngine::~LayoutEngine() = default;

LayoutItem* LayoutEngine::createItem(LayoutItem* superview, const QString& name)
{
    // A destroyed item's place is taken again: the engine, and every system's states indexed
    // like it, stay as large as the most items alive at once, however many views come and go.
    int index = static_cast<int>(m_items.size());
    // With indices 0, 1 and 2 in use, destroying item 1 puts 1 on the free list; the next item
    // takes it and m_items keeps its size of 3.
    if (m_freeIndices.empty()) {
        m_items.emplace_back();
    } else {
        index = m_freeIndices.back();
        m_freeIndices.pop_back();
    }
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not, hence the plain new.
    m_items[index].reset(new LayoutItem(this, index));
    LayoutItem* item = m_items[index].get();
    item->m_name = name;
    // A null superview, or one that belongs to another engine, leaves the new item as a root of
    // its own.
    if (superview && superview->m_engine == this) {
        superview->m_subviews.append(item);
        item->m_superview = superview;
        LayoutItem* root = superview->root();
        root->m_treeChanged = true;
        // A tree that was never laid out has no system yet; its first rebuild finds the item by
        // walking the subtree.
        if (LayoutSystem* system = systemFor(root))
            system->addItem(item);
    }
    return item;
}

LayoutSystem* LayoutEngine::systemFor(LayoutItem* root) const
{
    const auto it = m_systems.find(root);
    return it == m_systems.end() ? nullptr : it->second.get();
}

LayoutSystem* LayoutEngine::systemOf(const LayoutConstraint& constraint) const
{
    // Needs a rule that passed invalidity(), so that firstItem is set. Null means either that the
    // rule joins two trees and has to wait, or that the shared tree has no system yet; callers
    // then leave the rule in m_constraints for a later rebuild.
    LayoutItem* root = constraint.firstItem->root();
    if (constraint.secondItem && constraint.secondItem->root() != root)
        return nullptr;
    return systemFor(root);
}

void LayoutEngine::invalidateSystemOf(LayoutItem* item)
{
    // The root is found through the superview links, so callers run this while the item is still
    // attached to the tree that has to be rebuilt.
    LayoutItem* root = item->root();
    root->m_treeChanged = true;
    if (LayoutSystem* system = systemFor(root))
        system->invalidate();
}

void LayoutEngine::treesChanged(const LayoutConstraint& constraint)
{
    // For a rule across two trees both roots are marked; for a rule inside one tree the same root
    // is simply marked twice.
    constraint.firstItem->root()->m_treeChanged = true;
    if (constraint.secondItem)
        constraint.secondItem->root()->m_treeChanged = true;
}

QList<LayoutItem*> LayoutEngine::subtree(LayoutItem* item) const
{
    QList<LayoutItem*> items{item};
    // The list grows while it is walked, which gives breadth-first order with the item itself
    // first. A root with children A and B, where A holds C, yields root, A, B, C. The size must be
    // read again on each turn for the grandchildren to be reached.
    for (qsizetype i = 0; i < items.size(); ++i)
        items.append(items[i]->m_subviews);
    return items;
}

void LayoutEngine::setSuperview(LayoutItem* item, LayoutItem* superview)
{
    if (item->m_superview == superview)
        return;
    // Walking up from the new superview finds the item if it would become its own ancestor. Such a
    // cycle would make root() loop forever.
    for (LayoutItem* ancestor = superview; ancestor; ancestor = ancestor->m_superview) {
        if (ancestor == item) {
            SystemLog::write(QStringLiteral("Layout: cannot move %1 inside itself").arg(item->name()));
            return;
        }
    }
    // Marks the old tree, and has to run before m_superview changes or root() would lead to the
    // wrong tree.
    invalidateSystemOf(item);
    if (item->m_superview)
        item->m_superview->m_subviews.removeOne(item);
    else
        m_systems.erase(item);
    item->m_superview = superview;
    // The item may be a root from here on, and the mark set above went to its former root.
    item->m_treeChanged = true;
    if (superview) {
        superview->m_subviews.append(item);
        // The new tree is rebuilt too, which picks up waiting rules whose items now share a root.
        invalidateSystemOf(superview);
    }
}

void LayoutEngine::removeFromSuperview(LayoutItem* item)
{
    const QList<LayoutItem*> items = subtree(item);
    const QSet<LayoutItem*> inside(items.begin(), items.end());
    QList<LayoutConstraintId> crossing;
    for (auto it = m_constraints.cbegin(); it != m_constraints.cend(); ++it) {
        const LayoutConstraint& c = it.value();
        // The two answers differ exactly when one end lies inside the subtree and the other
        // outside. Rules within the subtree, and rules with a single item, stay.
        if (c.secondItem && inside.contains(c.firstItem) != inside.contains(c.secondItem))
            crossing.append(it.key());
    }
    // Keys were collected first because removing from the hash inside the loop would invalidate
    // its iterator.
    removeConstraints(crossing);
    setSuperview(item, nullptr);
}

void LayoutEngine::destroyItem(LayoutItem* item)
{
    const QList<LayoutItem*> items = subtree(item);
    const QSet<LayoutItem*> doomed(items.begin(), items.end());
    // Rules are erased without an uninstall for each, since the tree is rebuilt as a whole. They
    // must go before the items do, because treesChanged() follows their item pointers. A null
    // secondItem is never in the set.
    for (auto it = m_constraints.begin(); it != m_constraints.end();) {
        if (doomed.contains(it->firstItem) || doomed.contains(it->secondItem)) {
            treesChanged(*it);
            it = m_constraints.erase(it);
        } else
            ++it;
    }
    // This also covers a rebuild of the system's own item list, which would otherwise keep
    // pointers to the destroyed items.
    invalidateSystemOf(item);
    if (item->m_superview)
        item->m_superview->m_subviews.removeOne(item);
    // Erases a system only when the item was a root; for other items there is no entry under this
    // key.
    m_systems.erase(item);
    // Their places are taken again: no system may hand what it knew of them to the next ones.
    for (const auto& entry : m_systems)
        entry.second->forget(items);
    for (LayoutItem* gone : items) {
        m_freeIndices.push_back(gone->m_index);
        m_items[gone->m_index].reset();
    }
}

LayoutConstraintId LayoutEngine::addConstraint(const LayoutConstraint& constraint)
{
    // A refused rule gives 0, which is never a real id because m_nextId starts at 1. Adding the
    // same rule twice gives two ids, each removed on its own.
    if (const auto reason = invalidity(constraint, this)) {
        SystemLog::write(QStringLiteral("Layout: invalid constraint %1: %2").arg(constraint.description(), *reason));
        return 0;
    }
    const LayoutConstraintId id = m_nextId++;
    // The table is filled before the system hears of the rule: when a rebuild is due, install()
    // does nothing and the rebuild reads the rule from here.
    m_constraints.insert(id, constraint);
    treesChanged(constraint);
    if (LayoutSystem* system = systemOf(constraint))
        system->install(id, constraint);
    return id;
}

QList<LayoutConstraintId> LayoutEngine::addConstraints(const QList<LayoutConstraint>& constraints)
{
    QList<LayoutConstraintId> ids;
    ids.reserve(constraints.size());
    // The result matches the input position by position, with 0 where a rule was refused;
    // removeConstraints() ignores those zeros.
    for (const LayoutConstraint& constraint : constraints)
        ids.append(addConstraint(constraint));
    return ids;
}

void LayoutEngine::removeConstraint(LayoutConstraintId id)
{
    const auto it = m_constraints.constFind(id);
    if (it == m_constraints.constEnd())
        return;
    // Copied because the erase destroys the stored rule, whose items are still needed to find its
    // trees.
    const LayoutConstraint constraint = it.value();
    m_constraints.erase(it);
    treesChanged(constraint);
    if (LayoutSystem* system = systemOf(constraint))
        system->uninstall(id);
}

void LayoutEngine::removeConstraints(const QList<LayoutConstraintId>& ids)
{
    for (LayoutConstraintId id : ids)
        removeConstraint(id);
}

void LayoutEngine::setConstant(LayoutConstraintId id, double constant)
{
    const auto it = m_constraints.find(id);
    // An unknown id or an equal constant leaves the tree unmarked, so repeating a value does not
    // ask for another layout.
    if (it == m_constraints.end() || it->constant == constant)
        return;
    it->constant = constant;
    treesChanged(*it);
    if (LayoutSystem* system = systemOf(*it))
        system->setConstant(id, *it);
}

std::optional<LayoutConstraint> LayoutEngine::constraint(LayoutConstraintId id) const
{
    const auto it = m_constraints.constFind(id);
    if (it == m_constraints.constEnd())
        return std::nullopt;
    return it.value();
}

QList<LayoutConstraintId> LayoutEngine::constraintsOf(const LayoutItem* item) const
{
    QList<LayoutConstraintId> ids;
    for (auto it = m_constraints.cbegin(); it != m_constraints.cend(); ++it) {
        if (it->firstItem == item || it->secondItem == item)
            ids.append(it.key());
    }
    // The hash has no useful order; ids grow with each added rule, so sorting gives the order of
    // addition.
    std::sort(ids.begin(), ids.end());
    return ids;
}

LayoutEngine::VisualFormatAdded LayoutEngine::addConstraintsWithVisualFormat(const QString& format,
                                                                             VisualFormatOptions options,
                                                                             const VisualFormatMetrics& metrics,
                                                                             const VisualFormatViews& views)
{
    VisualFormatResult parsed = parseVisualFormat(format, options, metrics, views);
    if (!parsed.ok()) {
        SystemLog::write(parsed.error->message());
        return VisualFormatAdded{{}, parsed.error};
    }
    // Parsing has finished by now, so a format error cannot leave part of the string's rules
    // behind.
    return VisualFormatAdded{addConstraints(parsed.constraints), std::nullopt};
}

void LayoutEngine::invalidateIntrinsicSize(LayoutItem* item)
{
    LayoutItem* root = item->root();
    root->m_treeChanged = true;
    if (LayoutSystem* system = systemFor(root))
        system->intrinsicChanged(item);
}

void LayoutEngine::baselineChanged(LayoutItem* item)
{
    LayoutItem* root = item->root();
    root->m_treeChanged = true;
    LayoutSystem* system = systemFor(root);
    if (!system)
        return;
    // The baseline enters a rule through a height coefficient as well as a constant. Changing the
    // constant alone would miss the coefficient, so each affected rule is taken out and expressed
    // again.
    for (LayoutConstraintId id : constraintsOf(item)) {
        const LayoutConstraint& c = m_constraints[id];
        if ((c.firstItem == item && c.firstAttribute == LayoutAttribute::Baseline) ||
            (c.secondItem == item && c.secondAttribute == LayoutAttribute::Baseline)) {
            if (systemOf(c) == system)
                system->reinstall(id, c);
        }
    }
}

void LayoutEngine::layout(LayoutItem* root, LayoutSize size)
{
    if (!root || root->m_superview) {
        SystemLog::write(QStringLiteral("Layout: %1 is not the root of its tree")
                             .arg(root ? root->name() : QStringLiteral("(null)")));
        return;
    }
    // The lookup inserts an empty entry for a new root, which is filled at once.
    auto& system = m_systems[root];
    if (!system)
        system = std::make_unique<LayoutSystem>(*this, root);
    // Cleared before solving, so a change reported from a height-for-width callback during the
    // pass still marks the tree for another one.
    root->m_treeChanged = false;
    system->layout(size);
}

std::string LayoutEngine::dump(const LayoutItem* root) const
{
    const LayoutSystem* system = systemFor(const_cast<LayoutItem*>(root));
    return system ? system->dump() : std::string();
}

bool LayoutEngine::needsLayout(const LayoutItem* root, LayoutSize size) const
{
    if (root->m_treeChanged)
        return true;
    const auto it = m_systems.find(root);
    // No system means no layout yet. Otherwise the size of the last pass is compared, so going
    // from 300 to 320 wide needs a new pass even without other changes.
    return it == m_systems.end() || it->second->rootSize() != size;
}

} // namespace olvy
