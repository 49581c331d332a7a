#include "platform/ui/Keyboard.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Window.h"

namespace olvy {

Keyboard& Keyboard::shared()
{
    static Keyboard* keyboard = new Keyboard;
    return *keyboard;
}

KeyboardView* Keyboard::panel() const
{
    return m_panel;
}

void Keyboard::setOnScreen(bool onScreen)
{
    m_onScreen = onScreen;
    if (!onScreen)
        hidePanel();
}

void Keyboard::focusChanged(Window* window, bool focused)
{
    if (focused && m_onScreen && window)
        showPanel(window);
    else
        hidePanel();
    announce(m_panel ? m_panel->frame() : QRectF());
}

void Keyboard::showPanel(Window* window)
{
    const QString language = UserDefaults::standardUserDefaults().preferredLanguageCode();
    const KeyboardType type = window->firstResponder() ? window->firstResponder()->keyboardType() : KeyboardType::Default;
    const KeyboardLayout layout = KeyboardLayout::forLanguage(language, type);
    // A field taking the focus from another keeps the panel, unless the language or the kind of
    // keys changed since.
    if (m_panel && m_panel->window() == window && m_panel->layout().code == layout.code && m_panel->layout().type == layout.type) {
        window->overlayView()->bringSubviewToFront(m_panel);
        return;
    }
    hidePanel();
    m_panel = new KeyboardView(layout);
    window->overlayView()->addSubview(m_panel);
}

void Keyboard::hidePanel()
{
    if (!m_panel)
        return;
    KeyboardView* panel = m_panel;
    m_panel = nullptr;
    panel->removeFromSuperview();
    // Not at once: the panel's hide key may be what took the focus away.
    panel->deleteLater();
}

void Keyboard::announce(const QRectF& frame)
{
    const KeyboardFrameChange change{m_frame, frame, 0.25};
    m_frame = frame;
    emit frameDidChange(change);
}

} // namespace olvy
