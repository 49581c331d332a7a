#pragma once

#include "platform/layout/LayoutConstraint.h"
#include "platform/layout/LayoutItem.h"
#include "platform/layout/VisualFormat.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace olvy {

class LayoutSystem;

// Owns layout items and the rules between them, and places them.
//
// Every tree of items (a root without superview and all its descendants: one window's views, an
// offscreen picture) is one system of rules with its own tableau and its own pass, solved
// incrementally: adding or removing a rule, or changing an intrinsic size, only updates that
// tree's tableau and marks only that tree for its next pass. Rules whose items lie in different trees wait until the trees
// are joined. A required rule that cannot hold together with the others is left out and reported
// with one line in the system log ("Unable to simultaneously satisfy constraints; breaking: ...");
// every other rule still applies.
//
// Not thread-safe: use it from the thread that owns the views (the main thread).
class LayoutEngine {
public:
    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // A new item inside superview (at the end of its subviews), or a new root when superview is null.
    LayoutItem* createItem(LayoutItem* superview = nullptr, const QString& name = {});
    // Moves an item (with its subtree) under another superview, or makes it a root.
    // Rules that join the old and the new tree are kept.
    void setSuperview(LayoutItem* item, LayoutItem* superview);
    // Detaches the item and drops every rule between its subtree and the rest, as removing a
    // view from its superview does.
    void removeFromSuperview(LayoutItem* item);
    // Destroys the item, its subtree and every rule that names any of them.
    void destroyItem(LayoutItem* item);

    LayoutConstraintId addConstraint(const LayoutConstraint& constraint);
    QList<LayoutConstraintId> addConstraints(const QList<LayoutConstraint>& constraints);
    void removeConstraint(LayoutConstraintId id);
    void removeConstraints(const QList<LayoutConstraintId>& ids);
    // Moves a rule's constant (an animation, a keyboard inset) without rebuilding anything.
    void setConstant(LayoutConstraintId id, double constant);
    std::optional<LayoutConstraint> constraint(LayoutConstraintId id) const;
    // Rules that name the item as first or second item.
    QList<LayoutConstraintId> constraintsOf(const LayoutItem* item) const;

    struct VisualFormatAdded {
        QList<LayoutConstraintId> constraints;
        std::optional<VisualFormatError> error; // set when nothing was added
        bool ok() const { return !error.has_value(); }
    };
    // Parses the string (see parseVisualFormat) and adds its rules; on a parse error adds
    // nothing, writes the error's message to the system log and returns it.
    VisualFormatAdded addConstraintsWithVisualFormat(const QString& format, VisualFormatOptions options,
                                                     const VisualFormatMetrics& metrics,
                                                     const VisualFormatViews& views);

    // The intrinsic size or height-for-width answer of the item changed (same as setIntrinsicSize).
    void invalidateIntrinsicSize(LayoutItem* item);

    // Solves the tree of root with the root's frame fixed at (0, 0, size) and stores every item's
    // frame: widths first, then the heights of items whose height depends on their width.
    void layout(LayoutItem* root, LayoutSize size);
    // Whether laying out the tree of root at size would place anything anew: a rule, an intrinsic
    // size or the items of that tree changed since its last layout, or the size is new.
    bool needsLayout(const LayoutItem* root, LayoutSize size) const;
    // The tableau of root's tree as text (SimplexSolver::dump), empty before its first layout.
    std::string dump(const LayoutItem* root) const;

private:
    friend class LayoutItem;
    friend class LayoutSystem;

    void baselineChanged(LayoutItem* item);
    LayoutSystem* systemFor(LayoutItem* root) const;
    // The system a rule belongs to: its items' shared tree, if that tree has been laid out.
    LayoutSystem* systemOf(const LayoutConstraint& constraint) const;
    void invalidateSystemOf(LayoutItem* item);
    // Marks the trees of the rule's items for their next pass.
    static void treesChanged(const LayoutConstraint& constraint);
    QList<LayoutItem*> subtree(LayoutItem* item) const;

    std::vector<std::unique_ptr<LayoutItem>> m_items; // indexed by LayoutItem::m_index; null when destroyed
    std::vector<int> m_freeIndices; // of the destroyed items, for the next ones made
    QHash<LayoutConstraintId, LayoutConstraint> m_constraints;
    LayoutConstraintId m_nextId = 1;
    std::unordered_map<const LayoutItem*, std::unique_ptr<LayoutSystem>> m_systems; // by root
};

} // namespace olvy
