/*
 * Creates its full set of buttons once and reuses them for each new list of names. setSuggestions
 * stores the names, fills and hides buttons and asks for a layout, which then sizes the rows to
 * their titles. Button and name are matched by index alone, so both lists must keep the same
 * order.
 */
#include "screens/OlvySearchSuggestionsView.h"

#include "app/ScreenStyle.h"
#include "data/SuggestionManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPointer>

namespace olvy {

OlvySearchSuggestionsView::OlvySearchSuggestionsView(const QRectF& frame)
    : View(frame)
{
    setObjectName(QStringLiteral("searchSuggestions"));
    setBackgroundColor(Qt::white);
    m_heading = new Label;
    m_heading->setFont(Font::helveticaNeue(17));
    m_heading->setTextColor(screenstyle::quietText());
    addSubview(m_heading);
    QPointer<OlvySearchSuggestionsView> self(this);
    for (int i = 0; i < SuggestionManager::kMaximumSuggestions; ++i) {
        auto* button = new Button;
        button->setObjectName(QStringLiteral("suggestion%1").arg(i + 1));
        button->setFont(Font::helveticaNeue(19));
        button->setTitleColor(screenstyle::accentText());
        // The name is looked up at the tap, since the buttons exist before any names do. The
        // guarded pointer turns null once the view is destroyed.
        button->addTarget(Control::Event::TouchUpInside, [self, i](Control*) {
            if (self && self->onChoose && i < self->m_names.size())
                self->onChoose(self->m_names[i]);
        });
        addSubview(button);
        m_buttons.append(button);
    }
    setHidden(true);
}

void OlvySearchSuggestionsView::setSuggestions(const QStringList& names, const QString& heading)
{
    m_names = names;
    m_heading->setText(heading);
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // Past the end value() gives an empty title: with two names the third button is blanked
        // and hidden.
        m_buttons[i]->setTitle(names.value(i));
        m_buttons[i]->setHidden(i >= names.size());
    }
    setHidden(names.isEmpty());
    setNeedsLayout();
}

void OlvySearchSuggestionsView::layoutSubviews()
{
    View::layoutSubviews();
    const qreal inset = 24;
    const qreal width = bounds().width() - 2 * inset;
    // The heading starts where the names' titles do, inside their buttons' padding.
    m_heading->setFrame(QRectF(inset + kTitleInset, 16, width - kTitleInset, 32));
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // Left-aligned under the heading, as wide as the name, never narrower than a fingertip.
        m_buttons[i]->sizeToFit();
        const QSizeF size = m_buttons[i]->frame().size();
        // In a view 800 wide the limit is 752, so a title 20 wide gets 44 and one 900 wide gets
        // 752. Rows start at 56, 112 and 168.
        m_buttons[i]->setFrame(QRectF(inset, 56 + qreal(i) * kRowHeight, qBound(44.0, size.width(), width), kRowHeight));
    }
}

} // namespace olvy
