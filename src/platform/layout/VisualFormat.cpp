/*
 * Turns a visual-format string into layout constraints by recursive descent over one cursor,
 * m_pos, with no separate token list. parseVisualFormat builds a Parser for one string; its parse
 * step first reads everything into a Parsed record, then checks the shared superview and the
 * alignment options, and only then emits rules. Each parse helper leaves the cursor just past what
 * it accepted and returns an empty optional, or returns a ParseFailure that its callers pass
 * straight up. The axis found in the prefix steers both the alignment check and the choice of
 * edges, so reading has to come first.
 */
#include "platform/layout/VisualFormat.h"

#include "platform/layout/LayoutItem.h"

#include <vector>

namespace olvy {

QString VisualFormatError::message() const
{
    // The format goes in last, so a "%1" or "%2" inside it is not taken for a placeholder.
    return QStringLiteral("Unable to parse constraint format: %1 at position %2 in \"%3\"").arg(reason).arg(position).arg(format);
}

namespace {

// One condition of a size or a spacing. The defaults are what a bare value means: "8" reads as ==
// 8 at required priority. When view is set, the rule compares against that view's size and
// constant is not used.
struct Predicate {
    LayoutRelation relation = LayoutRelation::Equal;
    double constant = 0.0;
    LayoutItem* view = nullptr; // a size predicate naming another view
    double priority = LayoutPriority::Required;
};

// What lies between two elements of the string.
struct Connection {
    // Flush is no text at all (0), Standard a lone "-" whose width depends on whether the
    // superview is involved, and Predicates anything with a written value. The predicates list is
    // filled only for the last.
    enum class Kind { Flush, Standard, Predicates } kind = Kind::Flush;
    std::vector<Predicate> predicates;
};

// The position counts from the start of the whole format, prefix included: in "V:x" the unexpected
// x is at 2.
struct ParseFailure {
    int position;
    QString reason;
};

// Good for one parse call, since m_pos and m_vertical are not reset. It keeps references to the
// format, metrics and views, so all three must outlive it.
class Parser {
public:
    Parser(const QString& format, const VisualFormatMetrics& metrics, const VisualFormatViews& views)
        : m_format(format), m_metrics(metrics), m_views(views)
    {
    }

    // Throws nothing: failures travel as ParseFailure through std::optional returns. The string
    // is read whole first; only a string that reads adds rules.
    std::optional<ParseFailure> parse(VisualFormatOptions options, QList<LayoutConstraint>& out)
    {
        // The steps depend on each other: read sets m_vertical, which alignmentsFor tests, and
        // fills the elements that findSuperview walks. Nothing is appended to out until every
        // check has passed.
        Parsed parsed;
        if (auto failure = read(parsed))
            return failure;
        if (auto failure = findSuperview(parsed))
            return failure;
        // With a single view there is nothing to align, so an option for the wrong axis is
        // tolerated. Alignments gathered before that failure do no harm either, because emitRules
        // starts aligning at the second view.
        if (auto failure = alignmentsFor(options, parsed.alignments); failure && parsed.elements.size() > 1)
            return failure;
        emitRules(parsed, out);
        return std::nullopt;
    }

private:
    // The position is that of the view's "[", kept so that findSuperview can point at a view after
    // the cursor has moved on.
    struct Element {
        LayoutItem* view;
        int position;
        std::vector<Predicate> size;
    };
    // The string as read: its views in order, what lies between them and at the ends.
    struct Parsed {
        // After a successful read, elements holds at least one view and between holds exactly one
        // entry fewer: between[i - 1] joins elements[i - 1] to elements[i]. Connections to the
        // superview are kept apart, and superview stays null unless the string has a "|".
        bool leadingSuperview = false;
        Connection leadingConnection;
        std::vector<Element> elements;
        std::vector<Connection> between;
        bool trailingSuperview = false;
        Connection trailingConnection;
        LayoutItem* superview = nullptr;
        std::vector<LayoutAttribute> alignments;
    };

    // Without a prefix the string is horizontal, as m_vertical starts out false.
    std::optional<ParseFailure> read(Parsed& parsed)
    {
        if (m_format.startsWith(QLatin1String("H:"))) {
            m_pos = 2;
        } else if (m_format.startsWith(QLatin1String("V:"))) {
            m_vertical = true;
            m_pos = 2;
        }
        if (peek() == u'|') {
            parsed.leadingSuperview = true;
            ++m_pos;
            if (auto failure = parseConnection(parsed.leadingConnection))
                return failure;
            if (peek() != u'[')
                return fail(QStringLiteral("expected a view after the superview"));
        }
        // Each turn reads one view and what follows it. For "[a]-[b]|" the first turn stores a and
        // a Standard connection in between; the second stores b, reads a Flush connection, meets
        // "|" and files that connection as the trailing one.
        for (;;) {
            if (peek() != u'[')
                return fail(parsed.elements.empty() ? QStringLiteral("expected a view") : QStringLiteral("expected a view or |"));
            // Must be built before parseView moves m_pos.
            Element element{nullptr, static_cast<int>(m_pos), {}};
            if (auto failure = parseView(element.view, element.size))
                return failure;
            parsed.elements.push_back(std::move(element));
            if (atEnd())
                return std::nullopt;
            Connection connection;
            if (auto failure = parseConnection(connection))
                return failure;
            if (peek() == u'|') {
                ++m_pos;
                parsed.trailingSuperview = true;
                parsed.trailingConnection = connection;
                if (!atEnd())
                    return fail(QStringLiteral("expected the end of the format after the superview"));
                return std::nullopt;
            }
            // Catches a spacing with a value but nothing after it, as in "[a]-8-"; parseConnection
            // itself rejects a lone "-" at the end.
            if (atEnd())
                return fail(QStringLiteral("expected a view or | after the connection"));
            parsed.between.push_back(std::move(connection));
        }
    }

    // "|" is the superview every view of the string shares.
    std::optional<ParseFailure> findSuperview(Parsed& parsed) const
    {
        // Views need a common superview only when the string mentions it; "[a]-[b]" passes here
        // whatever their parents are.
        if (!parsed.leadingSuperview && !parsed.trailingSuperview)
            return std::nullopt;
        for (const Element& element : parsed.elements) {
            if (!element.view->superview())
                return failAt(element.position, QStringLiteral("view '%1' has no superview").arg(nameOf(element.view)));
            // The first view sets the superview and each later one is compared with it, so the
            // failure points at the first view that differs.
            if (parsed.superview && element.view->superview() != parsed.superview)
                return failAt(element.position, QStringLiteral("views of the format do not share a superview"));
            parsed.superview = element.view->superview();
        }
        return std::nullopt;
    }

    // The rules of a string that read: sizes, connections in order, then the alignments.
    void emitRules(const Parsed& parsed, QList<LayoutConstraint>& out) const
    {
        // The same code serves both axes through these three attributes. For "H:|-[a]-8-[b]|" it
        // yields a.leading == superview.leading + 20, b.leading == a.trailing + 8 and
        // superview.trailing == b.trailing + 0.
        const LayoutAttribute start = m_vertical ? LayoutAttribute::Top : LayoutAttribute::Leading;
        const LayoutAttribute end = m_vertical ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
        const LayoutAttribute size = m_vertical ? LayoutAttribute::Height : LayoutAttribute::Width;
        const auto& elements = parsed.elements;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Element& element = elements[i];
            for (const Predicate& p : element.size) {
                if (p.view)
                    out.append(LayoutConstraint::make(element.view, size, p.relation, p.view, size, 1.0, 0.0, p.priority));
                else
                    out.append(LayoutConstraint::make(element.view, size, p.relation, p.constant, p.priority));
            }
            if (i == 0 && parsed.leadingSuperview)
                connect(out, {element.view, start}, {parsed.superview, start}, parsed.leadingConnection, true);
            if (i > 0)
                connect(out, {element.view, start}, {elements[i - 1].view, end}, parsed.between[i - 1], false);
        }
        // Here the superview's end is the later edge, so a positive spacing keeps the last view
        // inside it, just as the leading one does at the start.
        if (parsed.trailingSuperview)
            connect(out, {parsed.superview, end}, {elements.back().view, end}, parsed.trailingConnection, true);
        // Every view is tied to the first one rather than to its neighbour.
        for (LayoutAttribute attribute : parsed.alignments) {
            for (std::size_t i = 1; i < elements.size(); ++i)
                out.append(LayoutConstraint::make(elements[i].view, attribute, LayoutRelation::Equal, elements[0].view,
                                                  attribute));
        }
    }

    struct Edge {
        LayoutItem* item;
        LayoutAttribute attribute;
    };
    // One connection: the later element's start edge (relation) the earlier element's end edge + spacing.
    static void connect(QList<LayoutConstraint>& out, Edge later, Edge earlier, const Connection& connection, bool toSuperview)
    {
        // Each predicate becomes a rule of its own between the same two edges: "-(>=8,<=20)-"
        // gives a lower and an upper bound. An explicit value counts as written, so toSuperview
        // plays no part here.
        if (connection.kind == Connection::Kind::Predicates) {
            for (const Predicate& p : connection.predicates)
                out.append(LayoutConstraint::make(later.item, later.attribute, p.relation, earlier.item, earlier.attribute,
                                                  1.0, p.constant, p.priority));
            return;
        }
        const double spacing = connection.kind == Connection::Kind::Flush ? 0.0
                               : toSuperview                             ? kStandardSuperviewSpacing
                                                                         : kStandardSpacing;
        out.append(LayoutConstraint::make(later.item, later.attribute, LayoutRelation::Equal, earlier.item,
                                          earlier.attribute, 1.0, spacing));
    }

    bool atEnd() const { return m_pos >= m_format.size(); }
    // At the end this gives a null character, which equals no delimiter and is neither letter nor
    // digit. Callers can therefore test peek() without checking atEnd() first, and the scanning
    // loops stop by themselves.
    QChar peek() const { return atEnd() ? QChar() : m_format.at(m_pos); }

    // Reports the cursor's place. Use failAt when the cursor has already passed the offending
    // text, as after reading an unknown name.
    std::optional<ParseFailure> fail(const QString& reason) const { return ParseFailure{static_cast<int>(m_pos), reason}; }
    static std::optional<ParseFailure> failAt(qsizetype position, const QString& reason)
    {
        return ParseFailure{static_cast<int>(position), reason};
    }

    // Looks the item up backwards so that a message uses the key written in the string, which may
    // differ from the item's own name. The linear search runs only when building a failure.
    QString nameOf(const LayoutItem* item) const
    {
        for (auto it = m_views.begin(); it != m_views.end(); ++it) {
            if (it.value() == item)
                return it.key();
        }
        return item->name();
    }

    // ASCII letters, digits and underscore only, with no leading digit, so a number and a name
    // cannot be confused. A "-" is not a name character, which is what ends the metric in "-gap-".
    static bool isNameStart(QChar c) { return c == u'_' || (c.unicode() < 128 && c.isLetter()); }
    static bool isNameChar(QChar c) { return isNameStart(c) || (c.unicode() < 128 && c.isDigit()); }

    // Returns an empty string, with the cursor unmoved, when no name starts here.
    QString readName()
    {
        const qsizetype start = m_pos;
        if (!isNameStart(peek()))
            return {};
        while (isNameChar(peek()))
            ++m_pos;
        return m_format.mid(start, m_pos - start);
    }

    // Takes digits with an optional fraction, so ".5" is accepted but a lone "." or sign is not.
    // The ASCII test is needed because isDigit() also accepts digits of other scripts.
    std::optional<double> readNumber(bool allowSign)
    {
        const qsizetype start = m_pos;
        if (allowSign && (peek() == u'-' || peek() == u'+'))
            ++m_pos;
        bool digits = false;
        while (peek().isDigit() && peek().unicode() < 128) {
            ++m_pos;
            digits = true;
        }
        if (peek() == u'.') {
            ++m_pos;
            while (peek().isDigit() && peek().unicode() < 128) {
                ++m_pos;
                digits = true;
            }
        }
        if (!digits) {
            // Gives back a consumed sign or point, so the caller's next attempt and its error
            // position start from the original place. For "-gap" the name is then sought at the
            // "-" and fails: a metric cannot carry a sign.
            m_pos = start;
            return std::nullopt;
        }
        return m_format.mid(start, m_pos - start).toDouble();
    }

    // A number or a metric name.
    std::optional<ParseFailure> readConstant(double& value, bool allowSign, bool allowView, LayoutItem** view)
    {
        // Remembered because readName moves the cursor past the name, while the failures below
        // should point at its beginning.
        const qsizetype start = m_pos;
        if (auto number = readNumber(allowSign)) {
            value = *number;
            return std::nullopt;
        }
        const QString name = readName();
        if (name.isEmpty())
            return fail(QStringLiteral("expected a number or a metric name"));
        // Metrics are tried before views, so a name present in both means the metric.
        if (auto metric = m_metrics.constFind(name); metric != m_metrics.constEnd()) {
            value = *metric;
            return std::nullopt;
        }
        // A key mapped to a null item is treated as unknown. On success the view goes to *view and
        // value keeps what it had; *view is not touched when allowView is false.
        if (auto named = m_views.constFind(name); named != m_views.constEnd() && named.value()) {
            if (!allowView)
                return failAt(start, QStringLiteral("a spacing cannot refer to view '%1'").arg(name));
            *view = named.value();
            return std::nullopt;
        }
        return failAt(start, QStringLiteral("unknown metric or view name '%1'").arg(name));
    }

    // For "(>=100@750)" this sets the relation to >=, the constant to 100 and the priority to 750,
    // then stops at ")". Parts left out keep the defaults of Predicate.
    std::optional<ParseFailure> parsePredicate(Predicate& predicate, bool allowView)
    {
        const QStringView rest = QStringView(m_format).mid(m_pos);
        if (rest.startsWith(u"==")) {
            predicate.relation = LayoutRelation::Equal;
            m_pos += 2;
        } else if (rest.startsWith(u"<=")) {
            predicate.relation = LayoutRelation::LessThanOrEqual;
            m_pos += 2;
        } else if (rest.startsWith(u">=")) {
            predicate.relation = LayoutRelation::GreaterThanOrEqual;
            m_pos += 2;
        }
        // A sign is allowed here, so a negative spacing has to be written in parentheses, as in
        // "-(-8)-".
        if (auto failure = readConstant(predicate.constant, true, allowView, &predicate.view))
            return failure;
        if (peek() == u'@') {
            ++m_pos;
            const qsizetype start = m_pos;
            LayoutItem* unused = nullptr;
            if (auto failure = readConstant(predicate.priority, false, false, &unused))
                return failure;
            // Checked after lookup, so a priority given as a metric obeys the same range. Both
            // ends are allowed.
            if (predicate.priority < 1 || predicate.priority > LayoutPriority::Required)
                return failAt(start, QStringLiteral("priority must lie between 1 and 1000"));
        }
        return std::nullopt;
    }

    // "(" predicate ("," predicate)* ")"
    std::optional<ParseFailure> parsePredicateList(std::vector<Predicate>& predicates, bool allowView)
    {
        // The caller has already seen the "(". At least one predicate is required, and one after
        // each comma: "()" and "(8,)" both fail in readConstant.
        ++m_pos; // '('
        for (;;) {
            Predicate predicate;
            if (auto failure = parsePredicate(predicate, allowView))
                return failure;
            predicates.push_back(predicate);
            if (peek() == u',') {
                ++m_pos;
                continue;
            }
            if (peek() == u')') {
                ++m_pos;
                return std::nullopt;
            }
            return fail(QStringLiteral("expected ',' or ')'"));
        }
    }

    std::optional<ParseFailure> parseView(LayoutItem*& view, std::vector<Predicate>& size)
    {
        // The caller has already checked for "[".
        ++m_pos; // '['
        const qsizetype nameStart = m_pos;
        const QString name = readName();
        if (name.isEmpty())
            return fail(QStringLiteral("expected a view name"));
        const auto named = m_views.constFind(name);
        if (named == m_views.constEnd() || !named.value())
            return failAt(nameStart, QStringLiteral("unknown view name '%1'").arg(name));
        view = named.value();
        // An item without a name takes its key from the string; one that has a name keeps it.
        if (view->name().isEmpty())
            view->setName(name);
        if (peek() == u'(') {
            if (auto failure = parsePredicateList(size, true))
                return failure;
        }
        if (peek() != u']')
            return fail(QStringLiteral("expected ']'"));
        ++m_pos;
        return std::nullopt;
    }

    // Nothing (flush), "-" (standard), "-N-", "-metric-" or "-(predicates)-".
    std::optional<ParseFailure> parseConnection(Connection& connection)
    {
        // Does not consume the "[" or "|" that ends a connection; read needs it to tell another
        // view from the superview.
        if (peek() != u'-') {
            if (peek() == u'[' || peek() == u'|') {
                connection.kind = Connection::Kind::Flush;
                return std::nullopt;
            }
            return fail(QStringLiteral("expected '-', a view or |"));
        }
        ++m_pos;
        if (atEnd())
            return fail(QStringLiteral("expected a view or | after the connection"));
        if (peek() == u'[' || peek() == u'|') {
            connection.kind = Connection::Kind::Standard;
            return std::nullopt;
        }
        connection.kind = Connection::Kind::Predicates;
        if (peek() == u'(') {
            if (auto failure = parsePredicateList(connection.predicates, false))
                return failure;
        } else {
            Predicate predicate;
            LayoutItem* unused = nullptr;
            // No sign here, since "-" is the delimiter: "--8-" fails at its second dash. A plain
            // number or metric becomes one == predicate at required priority, so emitRules needs
            // no separate case for it.
            if (auto failure = readConstant(predicate.constant, false, false, &unused))
                return failure;
            connection.predicates.push_back(predicate);
        }
        if (peek() != u'-')
            return fail(QStringLiteral("expected '-' after the spacing"));
        ++m_pos;
        return std::nullopt;
    }

    std::optional<ParseFailure> alignmentsFor(VisualFormatOptions options, std::vector<LayoutAttribute>& attributes) const
    {
        struct Option {
            VisualFormatOption flag;
            LayoutAttribute attribute;
            bool horizontalAttribute;
        };
        // Table order, not the order of the flags' bits, sets the order of the alignment rules and
        // which misfit is reported first.
        static const Option table[] = {
            {VisualFormatOption::AlignAllLeft, LayoutAttribute::Left, true},
            {VisualFormatOption::AlignAllRight, LayoutAttribute::Right, true},
            {VisualFormatOption::AlignAllLeading, LayoutAttribute::Leading, true},
            {VisualFormatOption::AlignAllTrailing, LayoutAttribute::Trailing, true},
            {VisualFormatOption::AlignAllCenterX, LayoutAttribute::CenterX, true},
            {VisualFormatOption::AlignAllTop, LayoutAttribute::Top, false},
            {VisualFormatOption::AlignAllBottom, LayoutAttribute::Bottom, false},
            {VisualFormatOption::AlignAllCenterY, LayoutAttribute::CenterY, false},
            {VisualFormatOption::AlignAllBaseline, LayoutAttribute::Baseline, false},
        };
        for (const Option& option : table) {
            if (!options.testFlag(option.flag))
                continue;
            // Aligning along the axis the string lays out would fight its own spacing.
            if (option.horizontalAttribute != m_vertical)
                return failAt(0, QStringLiteral("align-all %1 is not allowed in a %2 format")
                                     .arg(layoutAttributeName(option.attribute),
                                          m_vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal")));
            attributes.push_back(option.attribute);
        }
        return std::nullopt;
    }

    const QString& m_format;
    const VisualFormatMetrics& m_metrics;
    const VisualFormatViews& m_views;
    qsizetype m_pos = 0;
    bool m_vertical = false;
};

} // namespace

VisualFormatResult parseVisualFormat(const QString& format, VisualFormatOptions options,
                                     const VisualFormatMetrics& metrics, const VisualFormatViews& views)
{
    VisualFormatResult result;
    Parser parser(format, metrics, views);
    if (auto failure = parser.parse(options, result.constraints)) {
        // Upholds the rule that a result with an error carries no constraints.
        result.constraints.clear();
        result.error = VisualFormatError{format, failure->position, failure->reason};
    }
    return result;
}

} // namespace olvy
