#pragma once

#include "platform/ui/View.h"

#include <QStringList>

#include <functional>

namespace olvy {

class Button;
class Label;

// Where a search finds nothing: "Did you mean …?" over up to three close names, each a button
// that hands its name to `onChoose`. Hidden while it has no names.
class OlvySearchSuggestionsView : public View {
    Q_OBJECT
public:
    explicit OlvySearchSuggestionsView(const QRectF& frame);

    // `heading` is the localised "Did you mean …?".
    void setSuggestions(const QStringList& names, const QString& heading);
    QStringList suggestions() const { return m_names; }
    std::function<void(const QString& name)> onChoose;

    static constexpr qreal kRowHeight = 56;  // a comfortable touch target, as the list rows
    static constexpr qreal kTitleInset = 8;  // where a button sized to its title starts drawing it

protected:
    void layoutSubviews() override;

private:
    Label* m_heading = nullptr;
    QList<Button*> m_buttons;
    QStringList m_names;
};

} // namespace olvy
