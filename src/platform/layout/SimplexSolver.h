#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace olvy {

// Incremental linear constraint solver: the Cassowary algorithm (an incremental simplex over a
// tableau in basic feasible solved form). Rules are "expression (<=|==|>=) 0" with a priority;
// 1000 is required, lower priorities become weighted error terms of a lexicographic objective,
// so a higher priority always wins over any number of lower ones.
//
// Adding a rule solves it into the tableau and runs primal optimisation; changing a rule's
// constant (and so an edit variable's suggested value) shifts the rule's marker symbol and runs
// dual optimisation from the previous optimum.
class SimplexSolver {
public:
    using Variable = int;
    using Handle = int;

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

    // Adds "expression relation 0". Returns no handle when the rule is required and cannot hold
    // with the rules already there; the solver then needs rebuilding (needsRebuild()).
    std::optional<Handle> addConstraint(const Expression& expression, Relation relation, double priority);
    void removeConstraint(Handle handle);
    // Gives the rule's expression a new constant. For a required rule this may fail (false) when
    // the rules can no longer all hold; the solver then needs rebuilding.
    bool setExpressionConstant(Handle handle, double constant);

    // An edit variable is a rule "variable == value" at kEditStrength whose value moves cheaply.
    Handle addEditVariable(Variable variable, double initialValue);
    void suggestValue(Handle edit, double value) { setExpressionConstant(edit, -value); }

    bool needsRebuild() const { return m_broken; }

    // The tableau as text, for debugging: a first line of counts ("symbols 12 (external 4, slack
    // 3, error 2, dummy 3), rules 5 of 6 alive, rows 4"), then each basic row
    // ("x0 = 10 + 1 s3 - 0.5 d5") and the objective. External symbols are named xN, slack sN,
    // error eN, dummy dN.
    std::string dump() const;

private:
    enum class SymbolType : std::uint8_t { External, Slack, Error, Dummy };
    using Symbol = int;

    struct Weight {
        std::array<double, kMaxLevels> v{};
    };

    template <typename T>
    struct Row {
        using Value = T;
        T constant{};
        std::vector<std::pair<Symbol, T>> cells; // sorted by symbol
    };
    using ConstraintRow = Row<double>;
    using ObjectiveRow = Row<Weight>;

    struct Tag {
        Symbol marker = -1;
        Symbol other = -1;
        double markerCoefficient = 1.0; // coefficient of marker in the rule's own row, sign as built
    };
    struct Rule {
        Tag tag;
        double constant = 0.0; // the expression's constant now
        int level = -1;        // objective level, -1 when required
        bool alive = false;
    };

    Symbol newSymbol(SymbolType type);
    bool isRestricted(Symbol s) const { return m_symbolType[s] != SymbolType::External; }
    int levelFor(double priority);
    Weight unitWeight(int level) const;

    ConstraintRow createRow(const Expression& expression, Relation relation, int level, Tag& tag);
    Symbol chooseSubject(const ConstraintRow& row, const Tag& tag) const;
    bool addWithArtificialVariable(const ConstraintRow& row);
    void insertBasic(Symbol basic, ConstraintRow&& row);
    ConstraintRow takeBasic(Symbol basic);
    ConstraintRow* rowOf(Symbol s);
    const ConstraintRow* rowOf(Symbol s) const;
    void substitute(Symbol symbol, const ConstraintRow& row);
    bool optimize(ObjectiveRow& objective);
    bool dualOptimize();
    void pivot(Symbol leaving, Symbol entering);
    Symbol leavingForMarker(Symbol marker) const;
    void removeMarkerEffects(Symbol marker, int level);
    // Solved form after every change (checked in debug builds): each basic symbol owns exactly
    // its row and appears in no row's cells nor the objective's, restricted rows stay feasible.
    bool invariantsHold() const;

    std::vector<SymbolType> m_symbolType;
    std::vector<int> m_rowIndex; // per symbol: index into m_basics, -1 when parametric
    std::vector<Symbol> m_basicSymbol;
    std::vector<ConstraintRow> m_basicRow;
    std::vector<Symbol> m_variableSymbol; // per Variable
    std::vector<Rule> m_rules;
    std::vector<double> m_levels; // priorities of the objective levels, highest first
    ObjectiveRow m_objective;
    std::optional<ObjectiveRow> m_artificial;
    std::vector<Symbol> m_infeasible;
    bool m_broken = false;
};

} // namespace olvy
