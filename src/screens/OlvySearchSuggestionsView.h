#pragma once

#include "platform/ui/View.h"

#include <QStringList>

#include <functional>

namespace olvy {

class Button;
class Label;

// Where a search finds nothing: "Did you mean …?" over up to three close names, each an
// outlined button (side by side, in rows) that hands its name to `onChoose`. Hidden while it
// has no names.
class OlvySearchSuggestionsView : public View {
    Q_OBJECT
public:
    explicit OlvySearchSuggestionsView(const QRectF& frame);

    // `heading` is the localised "Did you mean …?".
    void setSuggestions(const QStringList& names, const QString& heading);
    QStringList suggestions() const { return m_names; }
    std::function<void(const QString& name)> onChoose;

    static constexpr qreal kButtonHeight = 48; // over a fingertip
    static constexpr qreal kTitlePadding = 20; // beside the name, inside the outline
    static constexpr qreal kGap = 12;
    // The heading and two rows of buttons.
    static constexpr qreal kHeight = 56 + 2 * kButtonHeight + kGap + 16;

protected:
    void layoutSubviews() override;

private:
    Label* m_heading = nullptr;
    QList<Button*> m_buttons;
    QStringList m_names;
};

} // namespace olvy
