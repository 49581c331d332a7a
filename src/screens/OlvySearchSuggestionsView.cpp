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
        // A button a shopper sees as one: the accent's outline round the name.
        button->setBackgroundColor(Qt::white);
        button->setBorderWidth(1);
        button->setBorderColor(screenstyle::accent());
        button->setCornerRadius(kButtonHeight / 2);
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
    m_heading->setFrame(QRectF(inset, 16, width, 32));
    // Side by side under the heading, each as wide as its name and its padding, a second row
    // when the first is full: all of them stay high on the screen, above an on-screen keyboard.
    qreal x = inset;
    qreal y = 56;
    for (Button* button : std::as_const(m_buttons)) {
        if (button->isHidden())
            continue;
        button->sizeToFit();
        const qreal buttonWidth = qBound(kButtonHeight, button->frame().width() + 2 * kTitlePadding, width);
        if (x > inset && x + buttonWidth > inset + width) {
            x = inset;
            y += kButtonHeight + kGap;
        }
        button->setFrame(QRectF(x, y, buttonWidth, kButtonHeight));
        x += buttonWidth + kGap;
    }
}

} // namespace olvy
