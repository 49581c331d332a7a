/*
 * Lays out a centred title and message at fixed heights, with an optional button below them. The
 * button exists only once `setAction` has been called, and both the layout and `contentTop` depend
 * on whether it does.
 */
#include "screens/OlvyEmptyStateView.h"

#include "app/ScreenStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace olvy {

namespace {

constexpr qreal kTitleTop = 28;
constexpr qreal kTitleHeight = 32;
constexpr qreal kMessageTop = 68;
constexpr qreal kMessageHeight = 48;
constexpr qreal kActionTop = 128;
constexpr qreal kActionHeight = 52;

} // namespace

OlvyEmptyStateView::OlvyEmptyStateView(const QRectF& frame)
    : View(frame)
    , m_title(new Label)
    , m_message(new Label)
{
    setObjectName(QStringLiteral("emptyState"));
    setBackgroundColor(Qt::white);
    m_title->setFont(Font::avenirMedium(22));
    m_title->setTextColor(screenstyle::bodyText());
    m_title->setTextAlignment(Qt::AlignCenter);
    m_message->setFont(Font::helveticaNeue(17));
    m_message->setTextColor(screenstyle::quietText());
    m_message->setTextAlignment(Qt::AlignCenter);
    m_message->setNumberOfLines(2);
    addSubview(m_title);
    addSubview(m_message);
}

void OlvyEmptyStateView::setTexts(const QString& title, const QString& message)
{
    m_title->setText(title);
    m_message->setText(message);
}

void OlvyEmptyStateView::setAction(const QString& title, std::function<void()> action)
{
    if (!m_action) {
        m_action = new Button;
        m_action->setObjectName(QStringLiteral("emptyStateAction"));
        m_action->setFont(Font::avenirHeavy(17));
        m_action->setTitleColor(Qt::white);
        m_action->setBackgroundColor(Qt::black);
        addSubview(m_action);
    }
    m_action->setTitle(title.toUpper());
    m_action->addTarget(Control::Event::TouchUpInside, [action = std::move(action)](Control*) { action(); });
    // A new button has no frame until `layoutSubviews` gives it one.
    setNeedsLayout();
}

// Read it after `setAction`, as the button moves it: 128 without one, 128 + 52 + 24 = 204 with it.
qreal OlvyEmptyStateView::contentTop() const
{
    return m_action ? kActionTop + kActionHeight + kInset : kActionTop;
}

void OlvyEmptyStateView::layoutSubviews()
{
    View::layoutSubviews();
    const qreal width = bounds().width() - 2 * kInset;
    m_title->setFrame(QRectF(kInset, kTitleTop, width, kTitleHeight));
    m_message->setFrame(QRectF(kInset, kMessageTop, width, kMessageHeight));
    if (m_action) {
        // Sizing to the title comes first because the width below is derived from it; the frame is
        // then replaced.
        m_action->sizeToFit();
        // At least 240 wide: a fitted width of 100 gives 148 and becomes 240, one of 220 gives
        // 268.
        const qreal actionWidth = qMax<qreal>(m_action->frame().width() + 2 * kInset, 240);
        m_action->setFrame(QRectF((bounds().width() - actionWidth) / 2, kActionTop, actionWidth, kActionHeight));
    }
}

} // namespace olvy
