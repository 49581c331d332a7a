#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace olvy {

class SimplexSolver;

// An index the solver hands out, typed by what it names (a variable, a rule, a tableau symbol) so
// that one never stands for another. Only the solver makes them; ids compare in the order made.
template <typename Kind>
class SolverId {
public:
    friend constexpr auto operator<=>(SolverId, SolverId) = default;

private:
    friend class SimplexSolver;
    constexpr explicit SolverId(std::uint32_t index)
        : m_index(index)
    {
    }
    std::uint32_t m_index;
};

// Why a solver operation did nothing. The first two concern the tableau; the others are misuse.
enum class SolverError : std::uint8_t {
    // A required rule cannot hold with the others; the tableau is now Broken.
    Unsatisfiable,
    // An earlier failure left the tableau unusable: build a new solver.
    Broken,
    // The handle names no rule of this solver that is still in it.
    UnknownConstraint,
    // The variable is an edit variable already.
    DuplicateEditVariable,
    // An edit variable must give way to required rules.
    RequiredEditStrength,
    // The variable is no edit variable.
    UnknownEditVariable,
};

// What an operation gives back: its value (nothing for SolverResult<>), or the reason it failed,
// in which case the solver's solution is as it was (an Unsatisfiable rule may leave it moved, but
// then the solver is Broken).
template <typename T = std::monostate>
class [[nodiscard]] SolverResult {
public:
    SolverResult() = default;
    SolverResult(T value)
        : m_outcome(std::move(value))
    {
    }
    SolverResult(SolverError error)
        : m_outcome(error)
    {
    }

    explicit operator bool() const { return std::holds_alternative<T>(m_outcome); }
    const T& operator*() const { return std::get<T>(m_outcome); }
    SolverError error() const { return std::get<SolverError>(m_outcome); }

private:
    std::variant<T, SolverError> m_outcome;
};

// Incremental linear constraint solver: the Cassowary algorithm (an incremental simplex over a
// tableau in basic feasible solved form). Rules are "expression (<=|==|>=) 0" with a priority;
// 1000 is required, lower priorities become weighted error terms of a lexicographic objective,
// so a higher priority always wins over any number of lower ones.
//
// Adding a rule solves it into the tableau and runs primal optimisation; changing a rule's
// constant (and so an edit variable's suggested value) shifts the rule's marker symbol and runs
// dual optimisation from the previous optimum.
//
// Every change returns a SolverResult. Misuse (an unknown rule or edit variable, an edit variable
// twice or at required strength) changes nothing. A required rule that cannot hold leaves the
// tableau Broken, and every later change fails with Broken until the solver is built anew.
class SimplexSolver {
public:
    using Variable = SolverId<struct VariableKind>;
    using Handle = SolverId<struct RuleKind>; // a rule added by addConstraint

    struct Term {
        Variable variable;
        double coefficient;
    };
    struct Expression {
        std::vector<Term> terms;
        double constant = 0.0;
    };
    enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };

    static constexpr double kRequired = 1000.0;
    // Strength of edit variables: above every non-required rule, so a suggested value holds
    // whenever only non-required rules pull against it.
    static constexpr double kEditStrength = 999.999;
    static constexpr int kMaxLevels = 16;

    SimplexSolver();
    ~SimplexSolver();
    SimplexSolver(const SimplexSolver&) = delete;
    SimplexSolver& operator=(const SimplexSolver&) = delete;

    Variable newVariable();
    double value(Variable variable) const;

    // Adds "expression relation 0". Fails with Unsatisfiable when the rule is required and cannot
    // hold with the rules already there.
    SolverResult<Handle> addConstraint(const Expression& expression, Relation relation, double priority);
    // Fails with UnknownConstraint for a rule never added here or removed already.
    SolverResult<> removeConstraint(Handle handle);
    // Gives the rule's expression a new constant. A required rule may fail with Unsatisfiable
    // when the rules can no longer all hold.
    SolverResult<> setExpressionConstant(Handle handle, double constant);

    // An edit variable is a rule "variable == value" below required strength whose value moves
    // cheaply; a variable has at most one.
    SolverResult<> addEditVariable(Variable variable, double initialValue, double strength = kEditStrength);
    SolverResult<> removeEditVariable(Variable variable);
    SolverResult<> suggestValue(Variable variable, double value);

    // The tableau as text, for debugging: a first line of counts ("symbols 12 (external 4, slack
    // 3, error 2, dummy 3), rules 5 of 6 alive, rows 4"), then each basic row
    // ("x0 = 10 + 1 s3 - 0.5 d5") and the objective. External symbols are named xN, slack sN,
    // error eN, dummy dN.
    std::string dump() const;

private:
    enum class SymbolType : std::uint8_t { External, Slack, Error, Dummy };
    using Symbol = SolverId<struct SymbolKind>;

    struct Weight {
        std::array<double, kMaxLevels> v{};
    };

    template <typename T>
    struct Row {
        using Value = T;
        using Cells = std::vector<std::pair<Symbol, T>>; // sorted by symbol
        T constant{};
        Cells cells;
    };
    using ConstraintRow = Row<double>;
    using ObjectiveRow = Row<Weight>;

    struct Tag {
        Symbol marker;
        std::optional<Symbol> other;
        double markerCoefficient; // coefficient of marker in the rule's own row, sign as built
    };
    struct Rule {
        Tag tag;
        double constant; // the expression's constant now
        std::optional<int> level; // objective level; none when required
        bool alive;
    };
    struct VariableState {
        Symbol symbol;
        std::optional<Handle> edit; // the rule "variable == suggested value"
    };

    Symbol newSymbol(SymbolType type);
    SymbolType type(Symbol s) const { return m_symbolType[s.m_index]; }
    bool isRestricted(Symbol s) const { return type(s) != SymbolType::External; }
    int levelFor(double priority);
    Weight unitWeight(int level) const;
    Rule* liveRule(Handle handle);

    // The marker and error symbols of a new rule; a required rule has no error symbol.
    Tag newTag(Relation relation, bool required);
    ConstraintRow createRow(const Expression& expression, std::optional<int> level, const Tag& tag);
    std::optional<Symbol> chooseSubject(const ConstraintRow& row, const Tag& tag) const;
    bool addWithArtificialVariable(const ConstraintRow& row);
    void insertBasic(Symbol basic, ConstraintRow&& row);
    ConstraintRow takeBasic(Symbol basic);
    ConstraintRow* rowOf(Symbol s);
    const ConstraintRow* rowOf(Symbol s) const;
    void substitute(Symbol symbol, const ConstraintRow& row);
    bool optimize(ObjectiveRow& objective);
    bool dualOptimize();
    void pivot(Symbol leaving, Symbol entering);
    std::optional<Symbol> leavingForMarker(Symbol marker) const;
    void removeMarkerEffects(Symbol marker, int level);
    // Solved form after every change (checked in debug builds): each basic symbol owns exactly
    // its row and appears in no row's cells nor the objective's, restricted rows stay feasible.
    bool invariantsHold() const;

    std::vector<SymbolType> m_symbolType;
    std::vector<std::optional<std::uint32_t>> m_rowIndex; // per symbol: its basic row, none when parametric
    std::vector<Symbol> m_basicSymbol;
    std::vector<ConstraintRow> m_basicRow;
    std::vector<VariableState> m_variables;
    std::vector<Rule> m_rules;
    std::vector<double> m_levels; // priorities of the objective levels, highest first
    ObjectiveRow m_objective;
    std::optional<ObjectiveRow> m_artificial;
    std::vector<Symbol> m_infeasible;
    bool m_broken = false;
};

} // namespace olvy
