/*
 * Solves linear rules of differing priority with the simplex method and keeps the solution current
 * as rules are added, removed or shifted. Each rule becomes a row giving one basic symbol as a
 * constant plus multiples of parametric symbols; those count as zero, so a basic symbol's value is
 * its row's constant. Adding or removing a rule rewrites rows and objective, then runs primal
 * pivots. Changing a rule's constant leaves the objective's weights optimal, so dual pivots only
 * repair rows that went negative. A contradiction or failed optimisation marks the solver broken,
 * and from then on it refuses changes to its rules.
 */
#include "platform/layout/SimplexSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <QtGlobal>

namespace olvy {

namespace {

// Tolerance for sums that should cancel: anything smaller counts as zero, so rounding left by
// repeated substitution does not survive as a false cell.
constexpr double kEpsilon = 1.0e-8;

bool nearZero(double value) { return std::fabs(value) < kEpsilon; }

} // namespace

// Weights of the objective: one component per priority level, highest level first, compared
// lexicographically. Scalars and weights share the row code through these few operations.
namespace {

template <typename W>
W scaled(const W& weight, double factor)
{
    W result;
    for (std::size_t i = 0; i < weight.v.size(); ++i)
        result.v[i] = weight.v[i] * factor;
    return result;
}

// For a double this plain overload is preferred to the template, which needs components to loop
// over.
inline double scaled(double value, double factor) { return value * factor; }

template <typename W>
void accumulate(W& target, const W& weight, double factor)
{
    for (std::size_t i = 0; i < target.v.size(); ++i)
        target.v[i] += weight.v[i] * factor;
}

inline void accumulate(double& target, double value, double factor) { target += value * factor; }

template <typename W>
bool isNearZero(const W& weight)
{
    // A cell that matters at a single low level must stay in the objective, so all components have
    // to vanish before it may be dropped.
    return std::all_of(weight.v.begin(), weight.v.end(), [](double c) { return nearZero(c); });
}

inline bool isNearZero(double value) { return nearZero(value); }

// Sign of the first component that is not near zero.
template <typename W>
int lexicographicSign(const W& weight)
{
    // (0, -0.5, 3) gives -1: the 3 sits at a lower priority and cannot make up for the -0.5,
    // however large it is.
    for (double c : weight.v) {
        if (c <= -kEpsilon)
            return -1;
        if (c >= kEpsilon)
            return 1;
    }
    return 0;
}

template <typename W>
bool lexicographicLess(const W& a, const W& b)
{
    W difference = a;
    accumulate(difference, b, -1.0);
    return lexicographicSign(difference) < 0;
}

// Cells are (symbol, value) pairs sorted by symbol; S is the solver's symbol type.
template <typename Cells, typename S>
auto findCell(Cells& cells, S symbol)
{
    // When the symbol is absent this is the place where it would be inserted, so callers must
    // compare the symbol before using the cell.
    return std::lower_bound(cells.begin(), cells.end(), symbol,
        [](const auto& cell, S s) { return cell.first < s; });
}

// cells[symbol] += value × factor, dropping the cell when it cancels.
template <typename S, typename T, typename V>
void addToCell(std::vector<std::pair<S, T>>& cells, S symbol, const V& value, double factor)
{
    auto it = findCell(cells, symbol);
    if (it != cells.end() && it->first == symbol) {
        accumulate(it->second, value, factor);
        // Dropping cancelled cells keeps rows short and lets the presence of a cell mean a real
        // dependency, which substituteInto relies on.
        if (isNearZero(it->second))
            cells.erase(it);
        return;
    }
    T added = scaled(value, factor);
    if (!isNearZero(added))
        cells.insert(it, {symbol, added});
}

template <typename Cells, typename S>
void removeCell(Cells& cells, S symbol)
{
    auto it = findCell(cells, symbol);
    if (it != cells.end() && it->first == symbol)
        cells.erase(it);
}

template <typename S>
double coefficient(const std::vector<std::pair<S, double>>& cells, S symbol)
{
    auto it = findCell(cells, symbol);
    // An absent symbol gives exactly 0.0, so callers can test for it without a tolerance.
    return it != cells.end() && it->first == symbol ? it->second : 0.0;
}

// target += scale × source, merging the two sorted cell lists in one pass.
// S is double for constraint rows and the weight type for the objective.
template <typename Row, typename Source, typename S>
void addScaledRow(Row& target, const Source& source, const S& scale)
{
    using T = typename Row::Value;
    // For the objective the scale is a weight and the source's constant the factor, so one call
    // serves both kinds of row.
    accumulate(target.constant, scale, source.constant);
    // The buffer is swapped with the target's cells at the end, so the target's old storage is
    // reused by the next merge on this thread. With scale 2, cells {1: 2, 3: 1} plus {1: -1, 2: 4}
    // become {2: 8, 3: 1}; symbol 1 cancels.
    thread_local typename Row::Cells merged;
    merged.clear();
    merged.reserve(target.cells.size() + source.cells.size());
    auto a = target.cells.begin();
    auto b = source.cells.begin();
    while (a != target.cells.end() || b != source.cells.end()) {
        if (b == source.cells.end() || (a != target.cells.end() && a->first < b->first)) {
            merged.push_back(*a++);
        } else if (a == target.cells.end() || b->first < a->first) {
            T added = scaled(scale, b->second);
            if (!isNearZero(added))
                merged.emplace_back(b->first, added);
            ++b;
        } else {
            T sum = a->second;
            accumulate(sum, scale, b->second);
            if (!isNearZero(sum))
                merged.emplace_back(a->first, sum);
            ++a;
            ++b;
        }
    }
    target.cells.swap(merged);
}

// Replaces symbol in target by the row that defines it. Returns whether target held it.
template <typename Row, typename S, typename Source>
bool substituteInto(Row& target, S symbol, const Source& definition)
{
    auto it = findCell(target.cells, symbol);
    if (it == target.cells.end() || it->first != symbol)
        return false;
    // The factor is copied because the erase invalidates the iterator. With target 4 + 2a and a =
    // 3 - b, the result is 10 - 2b.
    auto factor = it->second;
    target.cells.erase(it);
    addScaledRow(target, definition, factor);
    return true;
}

// Rewrites "0 = row" as "symbol = ...".
template <typename Row, typename S>
void solveFor(Row& row, S symbol)
{
    // The symbol must be in the row, as its coefficient is divided by unchecked. 0 = 6 - 2x + y
    // has factor 0.5 and becomes x = 3 + 0.5y.
    auto it = findCell(row.cells, symbol);
    const double factor = -1.0 / it->second;
    row.cells.erase(it);
    row.constant *= factor;
    for (auto& cell : row.cells)
        cell.second *= factor;
}

// Rewrites "lhs = row" as "rhs = ...".
template <typename Row, typename S>
void solveFor(Row& row, S lhs, S rhs)
{
    // Moving lhs to the right gives "0 = row - lhs", which the other overload solves: s = 10 - 2e
    // becomes e = 5 - 0.5s.
    addToCell(row.cells, lhs, -1.0, 1.0);
    solveFor(row, rhs);
}

} // namespace

SimplexSolver::SimplexSolver() = default;
SimplexSolver::~SimplexSolver() = default;

// Both vectors are indexed by symbol and must grow together. A new symbol starts out parametric,
// with no row.
SimplexSolver::Symbol SimplexSolver::newSymbol(SymbolType type)
{
    m_symbolType.push_back(type);
    m_rowIndex.emplace_back();
    return Symbol(static_cast<std::uint32_t>(m_symbolType.size() - 1));
}

SimplexSolver::Variable SimplexSolver::newVariable()
{
    m_variables.push_back({newSymbol(SymbolType::External), std::nullopt});
    return Variable(static_cast<std::uint32_t>(m_variables.size() - 1));
}

double SimplexSolver::value(Variable variable) const
{
    // A parametric variable has no row and reads as zero, like every parametric symbol in the
    // current solution.
    const ConstraintRow* row = rowOf(m_variables[variable.m_index].symbol);
    return row ? row->constant : 0.0;
}

// The pointer goes into m_basicRow, so it does not outlive insertBasic, takeBasic or a pivot.
SimplexSolver::ConstraintRow* SimplexSolver::rowOf(Symbol s)
{
    const std::optional<std::uint32_t> index = m_rowIndex[s.m_index];
    return index ? &m_basicRow[*index] : nullptr;
}

const SimplexSolver::ConstraintRow* SimplexSolver::rowOf(Symbol s) const
{
    const std::optional<std::uint32_t> index = m_rowIndex[s.m_index];
    return index ? &m_basicRow[*index] : nullptr;
}

// The symbol must not be basic yet. Symbol, row and index entry are set together, since the other
// methods look rows up through the index.
void SimplexSolver::insertBasic(Symbol basic, ConstraintRow&& row)
{
    m_rowIndex[basic.m_index] = static_cast<std::uint32_t>(m_basicSymbol.size());
    m_basicSymbol.push_back(basic);
    m_basicRow.push_back(std::move(row));
}

SimplexSolver::ConstraintRow SimplexSolver::takeBasic(Symbol basic)
{
    const std::uint32_t index = *m_rowIndex[basic.m_index];
    ConstraintRow row = std::move(m_basicRow[index]);
    const auto last = static_cast<std::uint32_t>(m_basicSymbol.size() - 1);
    // The last row fills the gap, so removal moves one row instead of shifting many: taking a from
    // [a, b, c] leaves [c, b]. Row positions are therefore not stable, and the moved row's index
    // entry has to follow.
    if (index != last) {
        m_basicRow[index] = std::move(m_basicRow[last]);
        m_basicSymbol[index] = m_basicSymbol[last];
        m_rowIndex[m_basicSymbol[index].m_index] = index;
    }
    m_basicRow.pop_back();
    m_basicSymbol.pop_back();
    m_rowIndex[basic.m_index].reset();
    return row;
}

// Returns the position of the priority in m_levels, which is kept from highest to lowest, and
// opens a new level if needed. With levels {750, 250}, priority 500 gets level 1 and 250 moves to
// level 2.
int SimplexSolver::levelFor(double priority)
{
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (std::fabs(m_levels[i] - priority) < 1.0e-9)
            return static_cast<int>(i);
    }
    if (m_levels.size() == kMaxLevels) {
        // More distinct priorities than levels: share the nearest one.
        auto nearest = std::min_element(m_levels.begin(), m_levels.end(), [priority](double a, double b) {
            return std::fabs(a - priority) < std::fabs(b - priority);
        });
        return static_cast<int>(nearest - m_levels.begin());
    }
    const auto position = std::find_if(m_levels.begin(), m_levels.end(), [priority](double p) { return p < priority; });
    const int level = static_cast<int>(position - m_levels.begin());
    m_levels.insert(position, priority);
    // Open the new component in every weight of the objective; rules below it move down one level.
    auto shift = [level](Weight& weight) {
        // Copying backward keeps the overlapping ranges from overwriting components not yet moved.
        std::copy_backward(weight.v.begin() + level, weight.v.end() - 1, weight.v.end());
        weight.v[level] = 0.0;
    };
    shift(m_objective.constant);
    for (auto& cell : m_objective.cells)
        shift(cell.second);
    // Removed rules are shifted too, harmlessly. Live ones need it because removeMarkerEffects
    // must later subtract their weight at the level where it now stands.
    for (Rule& rule : m_rules) {
        if (rule.level && *rule.level >= level)
            ++*rule.level;
    }
    return level;
}

SimplexSolver::Weight SimplexSolver::unitWeight(int level) const
{
    Weight weight;
    weight.v[level] = 1.0;
    return weight;
}

// Rules are only marked dead and never erased here, so a handle keeps its index and a removed
// rule's handle is not reused for another one.
SimplexSolver::Rule* SimplexSolver::liveRule(Handle handle)
{
    if (handle.m_index >= m_rules.size() || !m_rules[handle.m_index].alive)
        return nullptr;
    return &m_rules[handle.m_index];
}

SimplexSolver::Tag SimplexSolver::newTag(Relation relation, bool required)
{
    // expression == 0 (required) becomes expression + dummy = 0; not required, expression -
    // error+ + error- = 0. expression <= 0 becomes expression + slack = 0, >= 0 becomes
    // expression - slack = 0, and either minus its sign times an error when not required.
    if (relation == Relation::Equal) {
        if (required)
            return {newSymbol(SymbolType::Dummy), std::nullopt, 1.0};
        const Symbol marker = newSymbol(SymbolType::Error);
        return {marker, newSymbol(SymbolType::Error), -1.0};
    }
    // For a non-required width <= 100, the expression is width - 100. A width of 80 gives slack 20
    // and error 0; a width of 130 gives slack 0 and error 30, and the objective charges for the
    // 30.
    const Symbol slack = newSymbol(SymbolType::Slack);
    const double sign = relation == Relation::LessThanOrEqual ? 1.0 : -1.0;
    return {slack, required ? std::nullopt : std::optional(newSymbol(SymbolType::Error)), sign};
}

// Builds the rule as "0 = row" in parametric symbols only, and enters its errors in the objective.
// The level must be settled first, since opening a level shifts the existing weights.
SimplexSolver::ConstraintRow SimplexSolver::createRow(const Expression& expression, std::optional<int> level,
    const Tag& tag)
{
    ConstraintRow row;
    row.constant = expression.constant;
    for (const Term& term : expression.terms) {
        if (nearZero(term.coefficient))
            continue;
        const Symbol symbol = m_variables[term.variable.m_index].symbol;
        // A basic variable must be replaced by its row here, or the new row would refer to a
        // symbol that another row defines.
        if (const ConstraintRow* basic = rowOf(symbol))
            addScaledRow(row, *basic, term.coefficient);
        else
            addToCell(row.cells, symbol, 1.0, term.coefficient);
    }
    addToCell(row.cells, tag.marker, tag.markerCoefficient, 1.0);
    if (tag.other)
        addToCell(row.cells, *tag.other, -tag.markerCoefficient, 1.0);
    if (level) {
        // A rule below required strength has an error symbol, and its marker is one too when it
        // is an equation.
        for (Symbol s : {tag.marker, *tag.other}) {
            if (type(s) == SymbolType::Error)
                addToCell(m_objective.cells, s, unitWeight(*level), 1.0);
        }
    }
    // "0 = row" may be negated freely. A constant of at least zero is what chooseSubject and the
    // artificial variable count on for a feasible start.
    if (row.constant < 0.0) {
        row.constant = -row.constant;
        for (auto& cell : row.cells)
            cell.second = -cell.second;
    }
    return row;
}

// Looks for a symbol the new row can define directly, without phase one. External variables come
// first, as they may take any sign.
std::optional<SimplexSolver::Symbol> SimplexSolver::chooseSubject(const ConstraintRow& row, const Tag& tag) const
{
    for (const auto& cell : row.cells) {
        if (type(cell.first) == SymbolType::External)
            return cell.first;
    }
    // A new slack or error symbol with a negative coefficient can enter at a feasible value.
    for (std::optional<Symbol> s : {std::optional(tag.marker), tag.other}) {
        // With a constant of at least zero, 0 = 5 - s gives s = 5, which is allowed, while 0 = 5 +
        // s would give s = -5.
        if (s && (type(*s) == SymbolType::Slack || type(*s) == SymbolType::Error) && coefficient(row.cells, *s) < 0.0)
            return s;
    }
    return std::nullopt;
}

// Adds the rule's row, then optimises again. The handle is the rule's index, so the rule has to be
// recorded only once its row is in.
SolverResult<SimplexSolver::Handle> SimplexSolver::addConstraint(const Expression& expression, Relation relation,
    double priority)
{
    if (m_broken)
        return SolverError::Broken;
    const std::optional<int> level = priority >= kRequired ? std::nullopt : std::optional(levelFor(priority));
    const Tag tag = newTag(relation, !level);
    ConstraintRow row = createRow(expression, level, tag);
    std::optional<Symbol> subject = chooseSubject(row, tag);
    const bool onlyDummies = std::all_of(row.cells.begin(), row.cells.end(), [this](const auto& cell) {
        return type(cell.first) == SymbolType::Dummy;
    });
    if (!subject && onlyDummies) {
        // The rule restates others: fine when it agrees with them, a contradiction otherwise.
        if (!nearZero(row.constant)) {
            m_broken = true;
            return SolverError::Unsatisfiable;
        }
        subject = tag.marker;
    }
    if (!subject) {
        if (!addWithArtificialVariable(row)) {
            m_broken = true;
            return SolverError::Unsatisfiable;
        }
    } else {
        // The other rows and the objective must lose the subject before it becomes basic, and the
        // row may be moved only after substitute has read it.
        solveFor(row, *subject);
        substitute(*subject, row);
        insertBasic(*subject, std::move(row));
    }
    m_rules.push_back(Rule{tag, expression.constant, level, true});
    const bool optimal = optimize(m_objective);
    // Primal pivots note rows in m_infeasible through substitute as well. That list is for
    // dualOptimize, so leftovers must not reach the next change of a constant.
    m_infeasible.clear();
    if (!optimal) {
        m_broken = true;
        return SolverError::Broken;
    }
    Q_ASSERT(invariantsHold());
    return Handle(static_cast<std::uint32_t>(m_rules.size() - 1));
}

bool SimplexSolver::addWithArtificialVariable(const ConstraintRow& row)
{
    // Phase one: minimise an artificial variable standing for the rule's row; the rule can hold
    // only when that minimum is zero.
    const Symbol artificial = newSymbol(SymbolType::Slack);
    // The row's constant is not negative after createRow, so the artificial variable starts at a
    // feasible value.
    insertBasic(artificial, ConstraintRow(row));
    ObjectiveRow objective;
    // The objective is a copy of the row, all at level 0, because the artificial variable itself
    // is basic and may not appear in it.
    objective.constant.v[0] = row.constant;
    for (const auto& cell : row.cells) {
        Weight weight;
        weight.v[0] = cell.second;
        objective.cells.emplace_back(cell.first, weight);
    }
    m_artificial = std::move(objective);
    const bool bounded = optimize(*m_artificial);
    // The minimum must be read before the reset. After the reset, substitute no longer keeps this
    // objective up to date.
    const bool success = bounded && nearZero(m_artificial->constant.v[0]);
    m_artificial.reset();
    if (!success)
        return false;

    // The artificial variable can still be basic at zero. An empty row then says nothing and is
    // dropped; otherwise a slack or error symbol takes its place, which barely moves the solution
    // since the constant is near zero.
    if (rowOf(artificial)) {
        ConstraintRow artificialRow = takeBasic(artificial);
        if (!artificialRow.cells.empty()) {
            auto pivotable = std::find_if(artificialRow.cells.begin(), artificialRow.cells.end(), [this](const auto& c) {
                return type(c.first) == SymbolType::Slack || type(c.first) == SymbolType::Error;
            });
            if (pivotable == artificialRow.cells.end())
                return false;
            const Symbol entering = pivotable->first;
            solveFor(artificialRow, artificial, entering);
            substitute(entering, artificialRow);
            insertBasic(entering, std::move(artificialRow));
        }
    }
    // Deleting the parametric artificial symbol everywhere fixes it at zero, so the original rule
    // holds from here on.
    for (ConstraintRow& basicRow : m_basicRow)
        removeCell(basicRow.cells, artificial);
    removeCell(m_objective.cells, artificial);
    return true;
}

// Replaces a symbol that is about to become basic, or to vanish, in the rows and in both
// objectives, and notes restricted rows that fall below zero for dualOptimize.
void SimplexSolver::substitute(Symbol symbol, const ConstraintRow& row)
{
    for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
        if (substituteInto(m_basicRow[i], symbol, row) && isRestricted(m_basicSymbol[i]) &&
            m_basicRow[i].constant < 0.0)
            m_infeasible.push_back(m_basicSymbol[i]);
    }
    substituteInto(m_objective, symbol, row);
    if (m_artificial)
        substituteInto(*m_artificial, symbol, row);
}

// Swaps the roles of two symbols: the leaving one becomes parametric, and so zero, and the
// entering one takes over its row.
void SimplexSolver::pivot(Symbol leaving, Symbol entering)
{
    ConstraintRow row = takeBasic(leaving);
    solveFor(row, leaving, entering);
    substitute(entering, row);
    insertBasic(entering, std::move(row));
}

// Primal simplex: lets symbols that lower the objective grow until none is left. The argument must
// be m_objective or *m_artificial, since the pivots update only those two.
bool SimplexSolver::optimize(ObjectiveRow& objective)
{
    for (;;) {
        // Smallest symbol with a negative reduced cost, and the smallest of tied leaving rows:
        // Bland's rule, so degenerate pivots cannot cycle.
        const auto candidate = std::find_if(objective.cells.begin(), objective.cells.end(), [this](const auto& cell) {
            // Dummies may not enter, because a required equation holds only while its dummy is
            // zero.
            return type(cell.first) != SymbolType::Dummy && lexicographicSign(cell.second) < 0;
        });
        if (candidate == objective.cells.end())
            return true;
        // The symbol is copied, as the pivot rewrites the cells that candidate points into.
        const Symbol entering = candidate->first;
        std::optional<Symbol> leaving;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
            const Symbol basic = m_basicSymbol[i];
            if (!isRestricted(basic))
                continue;
            const double c = coefficient(m_basicRow[i].cells, entering);
            if (c >= 0.0)
                continue;
            // This is how far the entering symbol can grow before the row reaches zero. With s =
            // 10 - 2e and t = 3 - e the limits are 5 and 3, so t leaves; letting s leave would
            // push t to -2.
            const double ratio = -m_basicRow[i].constant / c;
            if (ratio < best - kEpsilon || (ratio < best + kEpsilon && leaving && basic < *leaving)) {
                best = ratio;
                leaving = basic;
            }
        }
        if (!leaving)
            return false; // unbounded: cannot happen with error terms bounded below by zero
        pivot(*leaving, entering);
    }
}

// Dual simplex: repairs the rows listed in m_infeasible while the objective's weights stay
// optimal. Its pivots may add further rows to the list, so it runs until the list is empty.
bool SimplexSolver::dualOptimize()
{
    while (!m_infeasible.empty()) {
        const Symbol leaving = m_infeasible.back();
        m_infeasible.pop_back();
        const ConstraintRow* row = rowOf(leaving);
        // A symbol can be listed twice, or be repaired or made parametric by an earlier pivot, so
        // the row is looked at afresh.
        if (!row || row->constant >= 0.0)
            continue;
        std::optional<Symbol> entering;
        Weight best;
        for (const auto& cell : row->cells) {
            // Only a symbol with a positive coefficient can raise the negative constant to zero by
            // growing from zero.
            if (cell.second <= 0.0 || type(cell.first) == SymbolType::Dummy)
                continue;
            auto it = findCell(m_objective.cells, cell.first);
            Weight ratio;
            if (it != m_objective.cells.end() && it->first == cell.first)
                ratio = scaled(it->second, 1.0 / cell.second);
            // The smallest weight per unit must enter, or some other weight in the objective would
            // turn negative and the solution would no longer be optimal. On a tie the first cell
            // stays.
            if (!entering || lexicographicLess(ratio, best)) {
                best = ratio;
                entering = cell.first;
            }
        }
        if (!entering) {
            m_infeasible.clear();
            return false;
        }
        pivot(leaving, *entering);
    }
    return true;
}

// Picks the row to give up when a marker must become basic: first restricted rows with a negative
// coefficient, then those with a positive one, each by smallest ratio, and an unrestricted row
// only as a last resort. Empty when no row holds the marker.
std::optional<SimplexSolver::Symbol> SimplexSolver::leavingForMarker(Symbol marker) const
{
    double bestNegative = std::numeric_limits<double>::infinity();
    double bestPositive = bestNegative;
    std::optional<Symbol> first;
    std::optional<Symbol> second;
    std::optional<Symbol> third;
    for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
        const ConstraintRow& row = m_basicRow[i];
        const double c = coefficient(row.cells, marker);
        if (c == 0.0)
            continue;
        const Symbol basic = m_basicSymbol[i];
        if (!isRestricted(basic)) {
            third = basic;
        } else if (c < 0.0) {
            const double ratio = -row.constant / c;
            if (ratio < bestNegative) {
                bestNegative = ratio;
                first = basic;
            }
        } else {
            const double ratio = row.constant / c;
            if (ratio < bestPositive) {
                bestPositive = ratio;
                second = basic;
            }
        }
    }
    if (first)
        return first;
    return second ? second : third;
}

// Takes an error's weight out of the objective. A basic error is there only in substituted form,
// so its row is subtracted with the same weight.
void SimplexSolver::removeMarkerEffects(Symbol marker, int level)
{
    const Weight weight = unitWeight(level);
    if (const ConstraintRow* row = rowOf(marker))
        addScaledRow(m_objective, *row, scaled(weight, -1.0));
    else
        addToCell(m_objective.cells, marker, weight, -1.0);
}

SolverResult<> SimplexSolver::removeConstraint(Handle handle)
{
    Rule* rule = liveRule(handle);
    if (!rule)
        return SolverError::UnknownConstraint;
    if (m_broken)
        return SolverError::Broken;
    rule->alive = false;
    if (rule->level) {
        // This must come before the tableau changes below, while the rows that express the errors
        // are still there.
        for (Symbol s : {rule->tag.marker, *rule->tag.other}) {
            if (type(s) == SymbolType::Error)
                removeMarkerEffects(s, *rule->level);
        }
    }
    const Symbol marker = rule->tag.marker;
    // The marker entered the tableau with this rule alone, so dropping the row that defines it
    // drops the rule.
    if (rowOf(marker)) {
        takeBasic(marker);
    } else {
        const std::optional<Symbol> leaving = leavingForMarker(marker);
        if (!leaving) {
            m_broken = true;
            return SolverError::Broken;
        }
        // The marker is made basic and replaced everywhere, but its row is not inserted again,
        // which removes the rule.
        ConstraintRow row = takeBasic(*leaving);
        solveFor(row, *leaving, marker);
        substitute(marker, row);
    }
    const bool optimal = optimize(m_objective);
    m_infeasible.clear();
    if (!optimal) {
        m_broken = true;
        return SolverError::Broken;
    }
    Q_ASSERT(invariantsHold());
    return {};
}

SolverResult<> SimplexSolver::setExpressionConstant(Handle handle, double constant)
{
    Rule* rule = liveRule(handle);
    if (!rule)
        return SolverError::UnknownConstraint;
    if (m_broken)
        return SolverError::Broken;
    // The new rule is the old one with its marker shifted: marker' = marker - delta.
    const double delta = (constant - rule->constant) / rule->tag.markerCoefficient;
    // Stored even when the change is too small to apply, so the next delta is measured from this
    // value.
    rule->constant = constant;
    if (nearZero(delta))
        return {};
    const Symbol marker = rule->tag.marker;
    if (ConstraintRow* row = rowOf(marker)) {
        // A basic marker is parametric in no row, so only its own row has to move.
        row->constant -= delta;
        if (row->constant < 0.0)
            m_infeasible.push_back(marker);
    } else {
        for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
            ConstraintRow& basicRow = m_basicRow[i];
            const double c = coefficient(basicRow.cells, marker);
            if (c == 0.0)
                continue;
            // Replacing marker by marker' + delta moves each row by its coefficient. For an edit
            // at 100, v = 100 + m - o; suggesting 120 gives delta (-120 + 100) / -1 = 20, and v's
            // constant becomes 120.
            basicRow.constant += c * delta;
            if (isRestricted(m_basicSymbol[i]) && basicRow.constant < 0.0)
                m_infeasible.push_back(m_basicSymbol[i]);
        }
    }
    if (!dualOptimize()) {
        m_broken = true;
        return SolverError::Unsatisfiable;
    }
    Q_ASSERT(invariantsHold());
    return {};
}

SolverResult<> SimplexSolver::addEditVariable(Variable variable, double initialValue, double strength)
{
    // An edit needs error symbols so that its value can give way to stronger rules; a required
    // equation has none.
    if (strength >= kRequired)
        return SolverError::RequiredEditStrength;
    if (m_variables[variable.m_index].edit)
        return SolverError::DuplicateEditVariable;
    // The edit is the rule "variable - value = 0", so suggestValue only has to replace the
    // constant by the negated new value.
    const SolverResult<Handle> edit = addConstraint({{{variable, 1.0}}, -initialValue}, Relation::Equal, strength);
    if (!edit)
        return edit.error();
    m_variables[variable.m_index].edit = *edit;
    return {};
}

SolverResult<> SimplexSolver::removeEditVariable(Variable variable)
{
    std::optional<Handle>& edit = m_variables[variable.m_index].edit;
    if (!edit)
        return SolverError::UnknownEditVariable;
    const Handle rule = *edit;
    // Cleared before the removal, so the variable stops being an edit even if removeConstraint
    // fails.
    edit.reset();
    return removeConstraint(rule);
}

SolverResult<> SimplexSolver::suggestValue(Variable variable, double value)
{
    const std::optional<Handle> edit = m_variables[variable.m_index].edit;
    if (!edit)
        return SolverError::UnknownEditVariable;
    return setExpressionConstant(*edit, -value);
}

// Checks that the index matches the rows, that no basic symbol appears on a right-hand side or in
// the objective, and that restricted values are not below zero beyond the tolerance. It scans the
// whole tableau and runs only inside Q_ASSERT.
bool SimplexSolver::invariantsHold() const
{
    const auto parametric = [this](const auto& cells) {
        return std::none_of(cells.begin(), cells.end(), [this](const auto& cell) { return rowOf(cell.first); });
    };
    for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
        const Symbol basic = m_basicSymbol[i];
        if (m_rowIndex[basic.m_index] != i || !parametric(m_basicRow[i].cells))
            return false;
        if (isRestricted(basic) && m_basicRow[i].constant < -kEpsilon)
            return false;
    }
    return parametric(m_objective.cells);
}

// Prints symbol counts, rows and objective. A lone edit at 100 shows the row "x0 = 100 + 1 e1 - 1
// e2".
std::string SimplexSolver::dump() const
{
    std::size_t counts[4] = {};
    for (SymbolType symbolType : m_symbolType)
        ++counts[static_cast<int>(symbolType)];
    const auto alive = std::count_if(m_rules.begin(), m_rules.end(), [](const Rule& rule) { return rule.alive; });
    std::ostringstream out;
    out << "symbols " << m_symbolType.size() << " (external " << counts[0] << ", slack " << counts[1] << ", error "
        << counts[2] << ", dummy " << counts[3] << "), rules " << alive << " of " << m_rules.size() << " alive, rows "
        << m_basicRow.size() << '\n';
    const auto name = [this](Symbol s) {
        // The prefixes and the counts above are indexed by the value of SymbolType, so both depend
        // on the order of that enum.
        static constexpr char kPrefix[] = {'x', 's', 'e', 'd'};
        return kPrefix[static_cast<int>(type(s))] + std::to_string(s.m_index);
    };
    for (std::size_t i = 0; i < m_basicRow.size(); ++i) {
        out << name(m_basicSymbol[i]) << " = " << m_basicRow[i].constant;
        for (const auto& [symbol, c] : m_basicRow[i].cells)
            out << (c < 0 ? " - " : " + ") << std::fabs(c) << ' ' << name(symbol);
        out << '\n';
    }
    out << "objective:";
    for (const auto& [symbol, weight] : m_objective.cells) {
        out << ' ' << name(symbol) << " [";
        // Only levels in use are printed, highest priority first.
        for (std::size_t level = 0; level < m_levels.size(); ++level)
            out << (level ? " " : "") << weight.v[level];
        out << ']';
    }
    out << '\n';
    return out.str();
}

} // namespace olvy
