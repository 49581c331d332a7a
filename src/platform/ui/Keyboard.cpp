#include "platform/ui/Keyboard.h"

#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace olvy {

Keyboard& Keyboard::shared()
{
    static Keyboard* keyboard = new Keyboard;
    return *keyboard;
}

Keyboard::Keyboard()
{
    if (QInputMethod* method = QGuiApplication::inputMethod()) {
        connect(method, &QInputMethod::keyboardRectangleChanged, this, [this, method] {
            Window* window = Window::keyWindow();
            if (window)
                inputPanelChanged(window, method->isVisible() ? method->keyboardRectangle() : QRectF());
        });
    }
}

void Keyboard::inputPanelChanged(Window* window, const QRectF& widgetRect)
{
    if (!window || widgetRect.isEmpty()) {
        announce(QRectF());
        return;
    }
    // Panel pixels to canvas points, clipped to the canvas.
    const QRectF canvas = window->canvasToWidget().inverted().mapRect(widgetRect);
    announce(canvas.intersected(window->frame()));
}

void Keyboard::focusChanged(Window* window, bool shown)
{
    QInputMethod* method = QGuiApplication::inputMethod();
    if (shown && method) {
        method->show();
        // With a panel its rectangle arrives through keyboardRectangleChanged; without one the frame is empty.
        inputPanelChanged(window, method->isVisible() ? method->keyboardRectangle() : QRectF());
    } else {
        if (method)
            method->hide();
        announce(QRectF());
    }
}

void Keyboard::announce(const QRectF& frame)
{
    const KeyboardFrameChange change{m_frame, frame, 0.25};
    m_frame = frame;
    emit frameDidChange(change);
}

} // namespace olvy
