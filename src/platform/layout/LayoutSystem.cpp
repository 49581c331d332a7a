/*
 * Turns the rules of one item tree into linear expressions over four variables per item (left,
 * top, width, height, measured from the root) and solves them in a simplex tableau. Edits between
 * layouts update the tableau in place while it is usable; once m_needsRebuild is set they leave it
 * alone, and the next layout() builds it again from the engine's items and rules. A layout fixes
 * the root's size, brings in changed intrinsic sizes, asks for heights at the solved widths and
 * then writes the frames. Item states are indexed by the item's place in the engine.
 */
#include "platform/layout/LayoutSystem.h"

#include "platform/foundation/SystemLog.h"
#include "platform/layout/LayoutEngine.h"
#include "platform/layout/LayoutItem.h"

#include <algorithm>
#include <cmath>

namespace olvy {

namespace {

// These index the per-axis arrays of both the item and its state.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
// Rounds of "ask heights, re-solve" when rules tie heights back to widths.
constexpr int kHeightForWidthRounds = 4;

SimplexSolver::Relation solverRelation(LayoutRelation relation)
{
    switch (relation) {
    case LayoutRelation::LessThanOrEqual: return SimplexSolver::Relation::LessThanOrEqual;
    case LayoutRelation::Equal: return SimplexSolver::Relation::Equal;
    case LayoutRelation::GreaterThanOrEqual: return SimplexSolver::Relation::GreaterThanOrEqual;
    }
    return SimplexSolver::Relation::Equal;
}

// Required stays required; anything else lies in 1...999, below the edit strength.
double solverPriority(double priority)
{
    if (priority >= LayoutPriority::Required)
        return SimplexSolver::kRequired;
    // The upper bound keeps a priority just under Required from outranking the strongest optional
    // rule, and the lower one turns 0 into the weakest rule, 1.
    return std::clamp(priority, 1.0, 999.0);
}

// "variable + constant == 0", required. The tree's root is placed by these first rules of a new
// tableau, which always hold there.
SimplexSolver::Handle pinRootVariable(SimplexSolver& solver, SimplexSolver::Variable variable, double constant)
{
    // The constant carries the opposite sign of the value wanted: a width of 320 is passed as
    // -320, giving width - 320 == 0.
    const auto added = solver.addConstraint({{{variable, 1.0}}, constant}, SimplexSolver::Relation::Equal,
        SimplexSolver::kRequired);
    Q_ASSERT(added);
    return *added;
}

const LayoutItem* nearestCommonAncestor(const LayoutItem* a, const LayoutItem* b)
{
    QSet<const LayoutItem*> ancestors;
    // An item counts as its own ancestor, so an item and its superview meet at the superview.
    // Items of different trees have no common ancestor and give null.
    for (const LayoutItem* item = a; item; item = item->superview())
        ancestors.insert(item);
    for (const LayoutItem* item = b; item; item = item->superview()) {
        if (ancestors.contains(item))
            return item;
    }
    return nullptr;
}

} // namespace

// No tableau exists yet; the first layout() builds it.
LayoutSystem::LayoutSystem(const LayoutEngine& engine, LayoutItem* root) : m_engine(engine), m_root(root) {}

LayoutSystem::ItemState& LayoutSystem::state(const LayoutItem* item)
{
    // Growing the vector moves its elements, so a reference from an earlier call must not be used
    // after a call that may add a higher index.
    if (item->m_index >= static_cast<int>(m_states.size()))
        m_states.resize(item->m_index + 1);
    return m_states[item->m_index];
}

void LayoutSystem::addItem(LayoutItem* item)
{
    // A due rebuild walks the whole subtree and adds the item then.
    if (m_needsRebuild || !m_solver)
        return;
    ItemState& s = state(item);
    // The index may have belonged to a destroyed item, so nothing of the old state may remain.
    s = ItemState{};
    // A braced list is evaluated in order: left, top, width, height.
    s.variables = ItemVariables{m_solver->newVariable(), m_solver->newVariable(), m_solver->newVariable(),
        m_solver->newVariable()};
    m_items.push_back(item);
    // The intrinsic size waits for the next layout, by when the creator has usually set it.
    m_pendingIntrinsic.insert(item);
}

void LayoutSystem::forget(const QList<LayoutItem*>& items)
{
    for (LayoutItem* item : items) {
        // Systems that never held these items may have a shorter vector. Pending entries must go
        // too, since the next layout would follow their pointers.
        if (item->m_index < static_cast<int>(m_states.size()))
            m_states[item->m_index] = ItemState{};
        m_pendingIntrinsic.remove(item);
    }
}

void LayoutSystem::attributeTerms(SimplexSolver::Expression& expression, const LayoutItem* item,
                                  LayoutAttribute attribute, double factor)
{
    // The item needs variables from addItem() in the current tableau; rebuild() therefore adds the
    // items before the rules.
    Q_ASSERT(state(item).variables);
    const ItemVariables& s = *state(item).variables;
    // Factor scales each term: the right edge of a second item with multiplier 2 comes in with
    // factor -2, as -2 × left - 2 × width.
    auto term = [&](SimplexSolver::Variable v, double c) { expression.terms.push_back({v, c * factor}); };
    switch (attribute) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading: term(s.left, 1); break;
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing: term(s.left, 1); term(s.width, 1); break;
    case LayoutAttribute::Top: term(s.top, 1); break;
    case LayoutAttribute::Bottom: term(s.top, 1); term(s.height, 1); break;
    case LayoutAttribute::Width: term(s.width, 1); break;
    case LayoutAttribute::Height: term(s.height, 1); break;
    case LayoutAttribute::CenterX: term(s.left, 1); term(s.width, 0.5); break;
    case LayoutAttribute::CenterY: term(s.top, 1); term(s.height, 0.5); break;
    case LayoutAttribute::Baseline:
        term(s.top, 1);
        term(s.height, item->m_baselineHeightFactor);
        // The baseline offset is a plain number, so it goes into the constant with the same factor
        // as the terms. With factor -1 and an offset of -4 it adds 4.
        expression.constant += factor * item->m_baselineConstant;
        break;
    case LayoutAttribute::NotAnAttribute: break;
    }
}

SimplexSolver::Expression LayoutSystem::expressionFor(const LayoutConstraint& c)
{
    // first - multiplier × second - constant (relation) 0
    SimplexSolver::Expression expression;
    attributeTerms(expression, c.firstItem, c.firstAttribute, 1.0);
    const bool hasSecond = c.secondItem && c.secondAttribute != LayoutAttribute::NotAnAttribute;
    // Without a second item the multiplier counts as 0, so a position against a constant takes the
    // branch below and is measured wholly from the superview.
    const double multiplier = hasSecond ? c.multiplier : 0.0;
    if (hasSecond)
        attributeTerms(expression, c.secondItem, c.secondAttribute, -multiplier);
    expression.constant -= c.constant;
    // Positions scaled by a multiplier, or against a constant, are measured from the origin of the
    // nearest common ancestor (the superview for a single item) rather than from the root.
    if (isLocationAttribute(c.firstAttribute) && multiplier != 1.0) {
        const LayoutItem* origin = hasSecond ? nearestCommonAncestor(c.firstItem, c.secondItem) : c.firstItem->superview();
        if (origin)
            attributeTerms(expression, origin, isHorizontalAttribute(c.firstAttribute) ? LayoutAttribute::Left : LayoutAttribute::Top,
                           -(1.0 - multiplier));
    }
    return expression;
}

void LayoutSystem::breakConstraint(LayoutConstraintId id, const LayoutConstraint& constraint)
{
    // Rebuilds may break the same rule again and again; it is logged only when it is not yet known
    // as broken. Uninstalling it forgets that.
    if (!m_broken.contains(id)) {
        SystemLog::write(QStringLiteral("Layout: unable to satisfy required constraint, breaking: %1")
                             .arg(constraint.description()));
    }
    m_broken.insert(id);
}

std::optional<SimplexSolver::Handle> LayoutSystem::takeInstalled(LayoutConstraintId id)
{
    // Empty for a rule the tableau does not hold, such as a broken one. The entry is dropped
    // before the caller touches the tableau, so the map does not keep a handle that is being
    // removed.
    const auto installed = m_installed.constFind(id);
    if (installed == m_installed.constEnd())
        return std::nullopt;
    const SimplexSolver::Handle handle = *installed;
    m_installed.erase(installed);
    return handle;
}

// The outcome of a change to the tableau. This class hands the solver only rules and edit
// variables it holds, so the only failures are a required rule that stops holding and the
// broken tableau it leaves: both are built again at the next layout, which names the rule.
template <typename T>
bool LayoutSystem::applied(const SolverResult<T>& result)
{
    if (result)
        return true;
    Q_ASSERT(result.error() == SolverError::Unsatisfiable || result.error() == SolverError::Broken);
    m_needsRebuild = true;
    return false;
}

void LayoutSystem::install(LayoutConstraintId id, const LayoutConstraint& constraint)
{
    // The engine has stored the rule already, so the due rebuild will find it.
    if (m_needsRebuild || !m_solver)
        return;
    const auto added = m_solver->addConstraint(expressionFor(constraint), solverRelation(constraint.relation),
        solverPriority(constraint.priority));
    if (!added) {
        // Other failures say nothing about this rule: the tableau was already unusable, and the
        // rebuild decides which rule to break.
        if (added.error() == SolverError::Unsatisfiable)
            breakConstraint(id, constraint);
        m_needsRebuild = true; // the tableau is left half-way; start again without this rule
        return;
    }
    m_installed.insert(id, *added);
}

void LayoutSystem::uninstall(LayoutConstraintId id)
{
    const std::optional<SimplexSolver::Handle> handle = takeInstalled(id);
    // Both records are cleared before the early return, so a removed rule leaves no trace even
    // when a rebuild is due.
    m_broken.remove(id);
    if (m_needsRebuild || !m_solver)
        return;
    if (handle)
        applied(m_solver->removeConstraint(*handle));
    // A rule broken earlier may hold now.
    if (!m_broken.isEmpty())
        m_needsRebuild = true;
}

void LayoutSystem::reinstall(LayoutConstraintId id, const LayoutConstraint& constraint)
{
    if (m_needsRebuild || !m_solver)
        return;
    if (const auto handle = takeInstalled(id))
        applied(m_solver->removeConstraint(*handle));
    // If the removal failed, a rebuild is now due and this call does nothing; the rebuild then
    // uses the new expression.
    install(id, constraint);
}

void LayoutSystem::setConstant(LayoutConstraintId id, const LayoutConstraint& constraint)
{
    if (m_needsRebuild || !m_solver)
        return;
    const auto handle = m_installed.constFind(id);
    if (handle == m_installed.constEnd()) {
        // The flag is known to be false here, so the assignment cannot cancel a rebuild already
        // due.
        m_needsRebuild = !m_broken.isEmpty(); // a broken rule may hold with its new constant
        return;
    }
    // Moved in place, so moving a rule (a frame pin, an animated inset) costs the tableau nothing.
    // A required rule that stops holding with its new constant leaves the tableau broken; the
    // rebuild at the next layout then names the rule that cannot hold.
    applied(m_solver->setExpressionConstant(*handle, expressionFor(constraint).constant));
}

void LayoutSystem::intrinsicChanged(LayoutItem* item)
{
    // Forgetting the asked width makes the next layout call the height function again even at an
    // unchanged width. Several changes before a layout are merged, since the item is pending only
    // once.
    if (item->m_index < static_cast<int>(m_states.size()))
        m_states[item->m_index].askedWidth.reset();
    m_pendingIntrinsic.insert(item);
}

double LayoutSystem::intrinsicHeightGuess(LayoutItem* item) const
{
    const ItemState& s = m_states[item->m_index];
    // The last answer is usually nearer than the intrinsic height and saves a second change of the
    // tableau. A negative height means none and becomes 0.
    if (s.askedWidth)
        return s.answeredHeight;
    return std::max(0.0, item->m_intrinsicSize.height);
}

void LayoutSystem::removeIntrinsic(std::optional<Intrinsic>& intrinsic)
{
    if (!intrinsic)
        return;
    // The two rules that use the content variable are taken out before the variable itself.
    applied(m_solver->removeConstraint(intrinsic->hugging));
    applied(m_solver->removeConstraint(intrinsic->compression));
    applied(m_solver->removeEditVariable(intrinsic->content));
    intrinsic.reset();
}

void LayoutSystem::updateIntrinsic(LayoutItem* item, int axis, double value, bool active)
{
    ItemState& s = state(item);
    std::optional<Intrinsic>& intrinsic = s.intrinsic[axis];
    // Dropping a dimension, such as a width that turned negative, removes its rules, so they stop
    // pulling on the size.
    if (!active) {
        removeIntrinsic(intrinsic);
        return;
    }
    // The cap keeps an intrinsic size optional, so it gives way to required rules instead of
    // breaking one.
    const double hugging = std::min(item->m_hugging[axis], 999.0);
    const double compression = std::min(item->m_compression[axis], 999.0);
    // With unchanged priorities, a new value only moves the edit variable; changed priorities need
    // both rules made anew.
    if (intrinsic && intrinsic->huggingPriority == hugging && intrinsic->compressionPriority == compression) {
        if (intrinsic->value != value) {
            applied(m_solver->suggestValue(intrinsic->content, value));
            intrinsic->value = value;
        }
        return;
    }
    removeIntrinsic(intrinsic);
    // size - intrinsic >= 0 resists compression, <= 0 hugs the content.
    const SimplexSolver::Variable content = m_solver->newVariable();
    // For content 100, a width of 80 gives a difference of -20, which violates the compression
    // rule; a width of 120 gives +20, which violates the hugging rule. With the default priorities
    // 750 and 250, shrinking is resisted more strongly than growing.
    const SimplexSolver::Variable size = axis == kHorizontal ? s.variables->width : s.variables->height;
    const SimplexSolver::Expression difference{{{size, 1.0}, {content, -1.0}}, 0.0};
    const auto edit = m_solver->addEditVariable(content, value);
    const auto compressionRule = m_solver->addConstraint(difference, SimplexSolver::Relation::GreaterThanOrEqual, compression);
    const auto huggingRule = m_solver->addConstraint(difference, SimplexSolver::Relation::LessThanOrEqual, hugging);
    // Stored only when all three parts went in. After a failure the slot stays empty and the
    // rebuild makes the parts afresh.
    if (applied(edit) && applied(compressionRule) && applied(huggingRule))
        intrinsic = Intrinsic{content, *huggingRule, *compressionRule, value, hugging, compression};
}

void LayoutSystem::updateIntrinsics(LayoutItem* item)
{
    // The width is updated first, which also makes sure that the item has a state before the
    // height guess reads it.
    updateIntrinsic(item, kHorizontal, item->m_intrinsicSize.width, item->m_intrinsicSize.width >= 0);
    // A height function makes the vertical axis active even without an intrinsic height, because
    // its answer needs a content variable to go into.
    updateIntrinsic(item, kVertical, intrinsicHeightGuess(item),
                    item->m_intrinsicSize.height >= 0 || item->hasHeightForWidth());
}

void LayoutSystem::rebuild()
{
    // Rules in the order they were added; a required rule that cannot hold with the ones before
    // it is left out and the build starts again without it.
    QList<LayoutConstraintId> ids;
    QSet<LayoutConstraintId> failed;
    const QList<LayoutItem*> items = m_engine.subtree(m_root);
    for (auto it = m_engine.m_constraints.cbegin(); it != m_engine.m_constraints.cend(); ++it) {
        const LayoutConstraint& c = it.value();
        // Picks up rules that wait for their items to share this tree, and leaves out those with
        // an end elsewhere.
        if (c.firstItem->root() == m_root && (!c.secondItem || c.secondItem->root() == m_root))
            ids.append(it.key());
    }
    // The order decides which rule loses. If rules 1 and 2 require a width of 100 and of 200, rule
    // 2 is broken, whatever order the hash gives.
    std::sort(ids.begin(), ids.end());

    // Each failed attempt adds one rule to the failed set, so the loop ends after at most one
    // attempt more than there are rules.
    for (;;) {
        m_solver = std::make_unique<SimplexSolver>();
        m_installed.clear();
        // Must be cleared before the items are added, because addItem() does nothing while a
        // rebuild is due.
        m_needsRebuild = false;
        std::vector<ItemState> previous = std::move(m_states);
        m_states.clear();
        m_items.clear();
        for (LayoutItem* item : items) {
            addItem(item);
            // Keep height-for-width answers: the content has not changed.
            if (item->m_index < static_cast<int>(previous.size()) && previous[item->m_index].variables) {
                state(item).askedWidth = previous[item->m_index].askedWidth;
                state(item).answeredHeight = previous[item->m_index].answeredHeight;
            }
        }
        // Taken after the loop above, which may still have grown the vector and moved the states.
        const ItemVariables& root = *state(m_root).variables;
        pinRootVariable(*m_solver, root.left, 0.0);
        pinRootVariable(*m_solver, root.top, 0.0);
        m_rootSizeRules.reset();
        if (m_rootSize)
            m_rootSizeRules = RootSizeRules{pinRootVariable(*m_solver, root.width, -m_rootSize->width),
                pinRootVariable(*m_solver, root.height, -m_rootSize->height)};
        bool complete = true;
        for (LayoutConstraintId id : ids) {
            if (failed.contains(id))
                continue;
            const LayoutConstraint& c = m_engine.m_constraints[id];
            const auto added = m_solver->addConstraint(expressionFor(c), solverRelation(c.relation), solverPriority(c.priority));
            if (!added) {
                // Unsatisfiable: a new tableau breaks for no other reason than the rule it takes.
                failed.insert(id);
                breakConstraint(id, c);
                complete = false;
                // A failed add leaves the tableau half changed, so the remaining rules are not
                // tried on it.
                break;
            }
            m_installed.insert(id, *added);
        }
        if (complete)
            break;
    }
    // Replaces the old set, so a rule that fits again is no longer known as broken and would be
    // logged if it broke later.
    m_broken = failed;
    // Intrinsic sizes come after the rules, once a complete set is found, so they are not built
    // for attempts that get thrown away.
    for (LayoutItem* item : m_items)
        updateIntrinsics(item);
    m_pendingIntrinsic.clear();
}

void LayoutSystem::setRootSize(LayoutSize size)
{
    if (m_rootSize == size)
        return;
    // Kept even when the tableau cannot take it now, since rebuild() pins the root from this
    // value.
    m_rootSize = size;
    if (m_needsRebuild || !m_solver || !m_rootSizeRules) {
        m_needsRebuild = true;
        return;
    }
    // If the width fails, the height is skipped; the rebuild pins both.
    if (applied(m_solver->setExpressionConstant(m_rootSizeRules->width, -size.width)))
        applied(m_solver->setExpressionConstant(m_rootSizeRules->height, -size.height));
}

void LayoutSystem::resolveHeightsForWidths()
{
    // A new height can change a width when rules link the two, so widths are read again after each
    // round with changes. In the plain case the second round finds nothing new and returns; the
    // limit stops rules that never settle.
    for (int round = 0; round < kHeightForWidthRounds; ++round) {
        bool changed = false;
        for (LayoutItem* item : m_items) {
            if (!item->hasHeightForWidth())
                continue;
            ItemState& s = state(item);
            const double width = m_solver->value(s.variables->width);
            // The tolerance keeps rounding noise in the solved width from calling the height
            // function again.
            if (!s.askedWidth || std::fabs(*s.askedWidth - width) > 1.0e-6) {
                s.askedWidth = width;
                s.answeredHeight = item->m_heightForWidth(width);
            }
            std::optional<Intrinsic>& intrinsic = s.intrinsic[kVertical];
            // The slot can be empty after a failed update. The answer stays in the state, and the
            // rebuild starts from it.
            if (intrinsic && intrinsic->value != s.answeredHeight) {
                applied(m_solver->suggestValue(intrinsic->content, s.answeredHeight));
                intrinsic->value = s.answeredHeight;
                changed = true;
            }
        }
        if (!changed)
            return;
    }
}

void LayoutSystem::layout(LayoutSize size)
{
    // The size comes first, so that a rebuild in this pass already pins the root to it.
    setRootSize(size);
    if (!m_needsRebuild && m_solver) {
        // The const view keeps the loop from detaching the set, which would copy it if it were
        // shared.
        for (LayoutItem* item : std::as_const(m_pendingIntrinsic))
            updateIntrinsics(item);
        m_pendingIntrinsic.clear();
    }
    if (m_needsRebuild || !m_solver)
        rebuild();
    resolveHeightsForWidths();
    // Suggesting a height can leave the tableau broken. The second build keeps the answers
    // received, so functions are asked again only where the width differs.
    if (m_needsRebuild) {
        rebuild();
        resolveHeightsForWidths();
    }
    storeFrames();
}

void LayoutSystem::storeFrames()
{
    // The values are measured from the root, as the variables are; LayoutItem::frame() makes them
    // relative to the superview.
    for (LayoutItem* item : m_items) {
        const ItemVariables& s = *state(item).variables;
        // + 0.0 turns a solved -0 into 0.
        item->m_frameInRoot = LayoutRect{m_solver->value(s.left) + 0.0, m_solver->value(s.top) + 0.0,
                                         m_solver->value(s.width) + 0.0, m_solver->value(s.height) + 0.0};
    }
}

} // namespace olvy
