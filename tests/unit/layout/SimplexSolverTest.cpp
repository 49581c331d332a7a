/*
 * These tests drive a constraint solver through its public calls and pin down which SolverError a
 * refused call reports and what state the solver is left in. Solved builds a small system of three
 * independent variables with a known solution; a test then applies a change and reads the values
 * back. Two kinds of failure are kept apart: after misuse the solver goes on working, while after
 * an unsatisfiable required rule otherwise valid changes report Broken.
 */
#include "platform/layout/SimplexSolver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace olvy {

// GoogleTest finds PrintTo through argument-dependent lookup, so it has to stay in the namespace
// of SolverError.
void PrintTo(SolverError error, std::ostream* out)
{
    // The enum value is the index, so the names must match the SolverError enumerators in order
    // and number.
    static constexpr const char* kNames[] = {"Unsatisfiable", "Broken",
        "UnknownConstraint", "DuplicateEditVariable",
        "RequiredEditStrength", "UnknownEditVariable"};
    *out << kNames[static_cast<int>(error)];
}

} // namespace olvy

using namespace olvy;
using Relation = SimplexSolver::Relation;

namespace {

// Builds the expression variable - value, which a relation then compares with zero: minus(z, 45)
// with LessThanOrEqual carries the constant -45 and means z <= 45.
SimplexSolver::Expression minus(SimplexSolver::Variable variable, double value)
{
    return {{{variable, 1.0}}, -value};
}

// Maps success to nullopt, so a single comparison can test for no error or for a particular one,
// whatever value type the result has.
template <typename T>
std::optional<SolverError> failure(const SolverResult<T>& result)
{
    return result ? std::nullopt : std::optional(result.error());
}

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
template <typename T>
T expectValue(const SolverResult<T>& result)
{
    EXPECT_TRUE(result) << testing::PrintToString(result.error());
    return *result;
}

// x is held at 10 by a required rule, y is an edit variable at 20, z prefers 40 and may not pass 45;
// a rule pushing z up to 90 was added and removed again.
struct Solved {
    // Members are initialised in declaration order, so the solver must come before the variables,
    // and the variables before the rules built from them.
    SimplexSolver solver;
    SimplexSolver::Variable x = solver.newVariable();
    SimplexSolver::Variable y = solver.newVariable();
    SimplexSolver::Variable z = solver.newVariable();
    SimplexSolver::Handle xHeld = expectValue(solver.addConstraint(minus(x, 10), Relation::Equal, SimplexSolver::kRequired));
    SimplexSolver::Handle zPreferred = expectValue(solver.addConstraint(minus(z, 40), Relation::Equal, 500));
    SimplexSolver::Handle zBound = expectValue(solver.addConstraint(minus(z, 45), Relation::LessThanOrEqual, SimplexSolver::kRequired));
    // While this rule exists, its 750 outweighs the 500 of z == 40 and pulls z up to the bound of
    // 45; removing it has to bring z back to 40.
    SimplexSolver::Handle removed = expectValue(solver.addConstraint(minus(z, 90), Relation::GreaterThanOrEqual, 750));

    Solved()
    {
        EXPECT_FALSE(failure(solver.addEditVariable(y, 20)));
        EXPECT_FALSE(failure(solver.removeConstraint(removed)));
    }
    std::array<double, 3> values() const { return {solver.value(x), solver.value(y), solver.value(z)}; }
};

TEST(SimplexSolverErrors, MisuseAndUnsatisfiableRulesReportWhyAndLeaveTheSolutionAsItWas)
{
    struct Case {
        const char* name;
        // Makes one wrong change to a fresh Solved and returns its error, or nullopt if the change
        // went through.
        std::function<std::optional<SolverError>(Solved&)> change;
        SolverError error;
    };
    const Case cases[] = {
        {"removing a removed rule", [](Solved& s) { return failure(s.solver.removeConstraint(s.removed)); },
            SolverError::UnknownConstraint},
        {"removing a rule of another solver",
            [](Solved& s) {
                SimplexSolver other;
                const SimplexSolver::Variable v = other.newVariable();
                std::optional<SimplexSolver::Handle> last;
                // Solved adds four rules, so the last of ten handles would lie beyond its own even
                // if handles were counted per solver.
                for (int i = 0; i < 10; ++i)
                    last = expectValue(other.addConstraint(minus(v, i), Relation::GreaterThanOrEqual, 100 + i));
                return failure(s.solver.removeConstraint(*last));
            },
            SolverError::UnknownConstraint},
        {"a new constant for a removed rule", [](Solved& s) { return failure(s.solver.setExpressionConstant(s.removed, -70)); },
            SolverError::UnknownConstraint},
        {"suggesting to a variable that is no edit variable", [](Solved& s) { return failure(s.solver.suggestValue(s.x, 15)); },
            SolverError::UnknownEditVariable},
        {"removing an edit variable that is none", [](Solved& s) { return failure(s.solver.removeEditVariable(s.z)); },
            SolverError::UnknownEditVariable},
        {"an edit variable twice", [](Solved& s) { return failure(s.solver.addEditVariable(s.y, 25)); },
            SolverError::DuplicateEditVariable},
        {"an edit variable at required strength",
            [](Solved& s) { return failure(s.solver.addEditVariable(s.z, 35, SimplexSolver::kRequired)); },
            SolverError::RequiredEditStrength},
        {"a required rule restating another one differently",
            [](Solved& s) { return failure(s.solver.addConstraint(minus(s.x, 11), Relation::Equal, SimplexSolver::kRequired)); },
            SolverError::Unsatisfiable},
        {"a required bound the held variable cannot meet",
            [](Solved& s) { return failure(s.solver.addConstraint(minus(s.x, 12), Relation::GreaterThanOrEqual, SimplexSolver::kRequired)); },
            SolverError::Unsatisfiable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Solved s;
        const std::array<double, 3> before = s.values();
        EXPECT_EQ(before, (std::array<double, 3>{10, 20, 40}));
        EXPECT_EQ(c.change(s), c.error);
        // The last solution stays readable and unchanged even after Unsatisfiable, when the solver
        // takes no further changes.
        EXPECT_EQ(s.values(), before);
        // Misuse changes nothing; an unsatisfiable rule leaves a tableau to build anew.
        const std::optional<SolverError> next = failure(s.solver.suggestValue(s.y, 26));
        if (c.error == SolverError::Unsatisfiable) {
            EXPECT_EQ(next, SolverError::Broken);
        } else {
            EXPECT_EQ(next, std::nullopt);
            EXPECT_EQ(s.values(), (std::array<double, 3>{10, 26, 40}));
        }
    }
}

TEST(SimplexSolverErrors, ARequiredRuleThatStopsHoldingBreaksTheTableauForEveryLaterChange)
{
    Solved s;
    EXPECT_EQ(failure(s.solver.setExpressionConstant(s.zBound, -30)), std::nullopt); // z <= 30 beats z == 40
    EXPECT_EQ(s.solver.value(s.z), 30);
    EXPECT_EQ(failure(s.solver.setExpressionConstant(s.xHeld, -50)), std::nullopt); // x == 50
    EXPECT_EQ(s.solver.value(s.x), 50);

    // z >= 35 with z <= 30.
    const auto lowest = expectValue(s.solver.addConstraint(minus(s.z, 25), Relation::GreaterThanOrEqual, SimplexSolver::kRequired));
    // The bound went in as z >= 25, which fits z <= 30. Raising it to 35 leaves no value for z, so
    // here the conflict is reported by setExpressionConstant instead of addConstraint.
    EXPECT_EQ(failure(s.solver.setExpressionConstant(lowest, -35)), SolverError::Unsatisfiable);
    // On a working solver these calls would be valid: the handles are live, y is an edit variable
    // and x is not one yet. Broken therefore comes from the state of the tableau alone.
    EXPECT_EQ(failure(s.solver.addConstraint(minus(s.y, 1), Relation::Equal, 10)), SolverError::Broken);
    EXPECT_EQ(failure(s.solver.removeConstraint(s.zPreferred)), SolverError::Broken);
    EXPECT_EQ(failure(s.solver.setExpressionConstant(s.xHeld, -60)), SolverError::Broken);
    EXPECT_EQ(failure(s.solver.suggestValue(s.y, 5)), SolverError::Broken);
    EXPECT_EQ(failure(s.solver.addEditVariable(s.x, 5)), SolverError::Broken);
    // Misuse is still told apart from the broken tableau.
    EXPECT_EQ(failure(s.solver.removeConstraint(s.removed)), SolverError::UnknownConstraint);
}

} // namespace
