/*
 * Builds a dimming view with a centred box of title, message and buttons, and keeps a list of the
 * alerts on screen. An alert is created with its texts, given a handler, then shown; show() puts
 * it in the key window's overlay and the list. Touching a button leads to the dismissal, which
 * undoes both, schedules the deletion and then calls the handler with the button's index.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace olvy {

namespace {

constexpr qreal kWidth = 300;
constexpr qreal kPadding = 20;
constexpr qreal kButtonHeight = 48;

// The guarded pointers turn null when an alert is destroyed without being dismissed;
// visibleAlerts() skips those entries.
QList<QPointer<AlertView>>& shownAlerts()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
    const QStringList& otherButtonTitles)
    : View(Window::frame())
    , m_box(new View)
    , m_title(new Label(title))
    , m_message(new Label(message))
{
    setBackgroundColor(QColor(0, 0, 0, 100));
    m_box->setBackgroundColor(QColor(250, 250, 250));
    m_box->setCornerRadius(10);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_title->setFont(Font::avenirHeavy(17));
    m_title->setNumberOfLines(0);
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_message->setFont(Font::helveticaNeue(14));
    m_message->setNumberOfLines(0);
    m_message->setTextAlignment(Qt::AlignHCenter);
    m_box->addSubview(m_title);
    m_box->addSubview(m_message);
    // An empty cancel title adds no button, so the other titles then start at index 0 and the
    // first of them gets the heavy font.
    if (!cancelButtonTitle.isEmpty())
        m_buttonTitles.append(cancelButtonTitle);
    m_buttonTitles.append(otherButtonTitles);
    for (int index = 0; index < m_buttonTitles.size(); ++index) {
        auto* button = new Button(m_buttonTitles.at(index));
        button->setFont(index == 0 ? Font::avenirHeavy(17) : Font::avenirMedium(17));
        button->setTitleColor(QColor(0x8a, 0x70, 0x4c));
        button->setBorderWidth(0.5);
        button->setBorderColor(QColor(0, 0, 0, 40));
        button->addTarget(Control::Event::TouchUpInside, [this, index](Control*) { dismissWithClickedButtonIndex(index); });
        m_box->addSubview(button);
        m_buttons.append(button);
    }
}

QString AlertView::title() const
{
    return m_title->text();
}

QString AlertView::message() const
{
    return m_message->text();
}

QList<AlertView*> AlertView::visibleAlerts()
{
    QList<AlertView*> alerts;
    for (const auto& alert : std::as_const(shownAlerts())) {
        if (alert)
            alerts.append(alert);
    }
    return alerts;
}

void AlertView::show()
{
    Window* window = Window::keyWindow();
    // With no key window the alert is never shown: it deletes itself and the handler is not
    // called.
    if (!window) {
        deleteLater();
        return;
    }
    setFrame(window->frame());
    window->overlayView()->addSubview(this);
    shownAlerts().append(this);
    // Set outside the animation so that the fade has 0 to start from. Inside it the alpha is 1 at
    // once and only the painting lags, so the buttons can be touched during the fade.
    setAlpha(0);
    Animator::animate(0.2, [this] { setAlpha(1); });
    emit window->alertShown();
}

void AlertView::dismissWithClickedButtonIndex(int index)
{
    // Leaving the superview below makes isVisible() false, so a second touch, or a call before
    // show(), reports nothing.
    if (!isVisible())
        return;
    shownAlerts().removeAll(this);
    removeFromSuperview();
    const auto handler = m_handler;
    // The call can come from a button inside this alert, so the deletion waits for the event loop.
    // The handler runs last, when the alert is already out of the list and the window, and can
    // show another one.
    deleteLater();
    if (handler)
        handler(index);
}

void AlertView::layoutSubviews()
{
    const qreal inner = kWidth - 2 * kPadding;
    qreal y = kPadding;
    const qreal titleHeight = m_title->sizeThatFits(inner).height();
    m_title->setFrame(QRectF(kPadding, y, inner, titleHeight));
    y += titleHeight + 8;
    // An empty message takes no height, though the gap of 8 under the title stays.
    const qreal messageHeight = m_message->text().isEmpty() ? 0 : m_message->sizeThatFits(inner).height();
    m_message->setFrame(QRectF(kPadding, y, inner, messageHeight));
    y += messageHeight + kPadding;
    // Two buttons sit side by side; more stack up.
    const bool sideBySide = m_buttons.size() == 2;
    for (int index = 0; index < m_buttons.size(); ++index) {
        if (sideBySide)
            m_buttons[index]->setFrame(QRectF(index * kWidth / 2, y, kWidth / 2, kButtonHeight));
        else
            m_buttons[index]->setFrame(QRectF(0, y + index * kButtonHeight, kWidth, kButtonHeight));
    }
    // For example, a title 22 high without a message puts the buttons at 20 + 22 + 8 + 20 = 70.
    // Two buttons share one row, 150 wide each, for a box 118 high; three stack to 214.
    y += sideBySide ? kButtonHeight : kButtonHeight * m_buttons.size();
    QRectF box(0, 0, kWidth, y);
    box.moveCenter(bounds().center());
    m_box->setFrame(box);
}

} // namespace olvy
