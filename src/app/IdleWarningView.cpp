/*
 * Builds a dimmed full-canvas view with a white box of three centred lines in its middle. The two
 * fixed texts are looked up once, at construction, so a view shows the language current when it
 * was made. The countdown line starts empty and is filled by setSecondsLeft(), which also asks for
 * a new layout.
 */
#include "app/IdleWarningView.h"

#include "app/OlvyBaseViewController.h"
#include "app/ScreenStyle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace olvy {

namespace {

constexpr qreal kWidth = 480;
constexpr qreal kPadding = 32;

Label* centredLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new Label(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

IdleWarningView::IdleWarningView()
    : View(Window::frame())
    , m_box(new View)
    , m_title(centredLabel(localizedString(QStringLiteral("idle.still_there")), Font::avenirMedium(30), Qt::black))
    , m_message(centredLabel(localizedString(QStringLiteral("idle.touch_to_continue")), Font::helveticaNeue(18), screenstyle::bodyText()))
    , m_countdown(centredLabel(QString(), Font::avenirHeavy(18), screenstyle::accentText()))
{
    setObjectName(QStringLiteral("idleWarning"));
    setBackgroundColor(QColor(0, 0, 0, 110));
    m_box->setBackgroundColor(Qt::white);
    m_box->setCornerRadius(10);
    addSubview(m_box);
    for (Label* label : {m_title, m_message, m_countdown})
        m_box->addSubview(label);
}

void IdleWarningView::setSecondsLeft(int seconds)
{
    m_countdown->setText(stringWithFormat(localizedString(QStringLiteral("idle.countdown")), QString::number(seconds)));
    // The new text may need another height, and the box is sized from its labels.
    setNeedsLayout();
}

void IdleWarningView::layoutSubviews()
{
    const qreal inner = kWidth - 2 * kPadding;
    qreal y = kPadding;
    for (Label* label : {m_title, m_message, m_countdown}) {
        const qreal height = label->sizeThatFits(inner).height();
        label->setFrame(QRectF(kPadding, y, inner, height));
        y += height + 16;
    }
    // The last label's gap is swapped for the bottom padding. With heights 40, 24 and 24, y runs
    // 32, 88, 128, 168, and the box is 168 - 16 + 32 = 184 high.
    QRectF box(0, 0, kWidth, y - 16 + kPadding);
    box.moveCenter(bounds().center());
    m_box->setFrame(box);
}

} // namespace olvy
