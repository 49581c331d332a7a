#pragma once

#include "platform/layout/LayoutConstraint.h"
#include "platform/layout/LayoutTypes.h"
#include "platform/layout/SimplexSolver.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace olvy {

class LayoutEngine;
class LayoutItem;

// The rules of one tree of items in one incremental tableau. Items get four variables
// (left, top, width, height in root coordinates); intrinsic dimensions are edit variables.
// When the tableau cannot go on incrementally (items moved between trees, a broken required rule
// to retry, a failed change), it is rebuilt from the engine's rules at the next layout.
class LayoutSystem {
public:
    LayoutSystem(const LayoutEngine& engine, LayoutItem* root);

    void invalidate() { m_needsRebuild = true; }
    void addItem(LayoutItem* item);
    // The items are destroyed: what was kept of them is dropped, as their places are taken again.
    void forget(const QList<LayoutItem*>& items);
    void install(LayoutConstraintId id, const LayoutConstraint& constraint);
    void uninstall(LayoutConstraintId id);
    void reinstall(LayoutConstraintId id, const LayoutConstraint& constraint);
    void setConstant(LayoutConstraintId id, const LayoutConstraint& constraint);
    void intrinsicChanged(LayoutItem* item);

    void layout(LayoutSize size);
    std::optional<LayoutSize> rootSize() const { return m_rootSize; }
    std::string dump() const { return m_solver ? m_solver->dump() : std::string(); }

private:
    // One intrinsic dimension in the tableau: the content size as an edit variable, joined to the
    // item's size by a hugging and a compression-resistance rule.
    struct Intrinsic {
        SimplexSolver::Variable content;
        SimplexSolver::Handle hugging;
        SimplexSolver::Handle compression;
        double value;
        double huggingPriority;
        double compressionPriority;
    };
    struct ItemVariables {
        SimplexSolver::Variable left, top, width, height;
    };
    struct ItemState {
        std::optional<ItemVariables> variables; // while the item is in the tableau
        std::optional<Intrinsic> intrinsic[2];
        // Height-for-width answer cache: the width last asked and its answer.
        std::optional<double> askedWidth;
        double answeredHeight = 0.0;
    };
    struct RootSizeRules {
        SimplexSolver::Handle width;
        SimplexSolver::Handle height;
    };

    void rebuild();
    void setRootSize(LayoutSize size);
    ItemState& state(const LayoutItem* item);
    SimplexSolver::Expression expressionFor(const LayoutConstraint& constraint);
    void attributeTerms(SimplexSolver::Expression& expression, const LayoutItem* item, LayoutAttribute attribute,
                        double factor);
    void updateIntrinsic(LayoutItem* item, int axis, double value, bool active);
    // Both axes of the item's intrinsic size, as the item now has them.
    void updateIntrinsics(LayoutItem* item);
    void removeIntrinsic(std::optional<Intrinsic>& intrinsic);
    double intrinsicHeightGuess(LayoutItem* item) const;
    void breakConstraint(LayoutConstraintId id, const LayoutConstraint& constraint);
    std::optional<SimplexSolver::Handle> takeInstalled(LayoutConstraintId id);
    template <typename T>
    bool applied(const SolverResult<T>& result);
    void resolveHeightsForWidths();
    void storeFrames();

    const LayoutEngine& m_engine;
    LayoutItem* m_root;
    std::unique_ptr<SimplexSolver> m_solver;
    bool m_needsRebuild = true;
    std::vector<LayoutItem*> m_items;
    std::vector<ItemState> m_states; // indexed by the item's index in the engine
    QHash<LayoutConstraintId, SimplexSolver::Handle> m_installed;
    QSet<LayoutConstraintId> m_broken;
    QSet<LayoutItem*> m_pendingIntrinsic;
    std::optional<LayoutSize> m_rootSize;
    std::optional<RootSizeRules> m_rootSizeRules;
};

} // namespace olvy
