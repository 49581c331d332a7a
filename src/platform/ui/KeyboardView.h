#pragma once

#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/View.h"

namespace olvy {

class Button;

// The on-screen keyboard's panel: the canvas-wide strip at the bottom of the canvas whose keys
// type into the window's focused text field. Letters (shift for one upper-case letter), a page
// of figures and punctuation, backspace, space (named in the layout's language) and a key that
// hides the keyboard. Every key is at least 44 points square.
class KeyboardView : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 280;

    explicit KeyboardView(KeyboardLayout layout);

    const KeyboardLayout& layout() const { return m_layout; }
    bool isShifted() const { return m_shifted; }
    bool showsSymbols() const { return m_symbols; }

private:
    // Lays the keys out again for the page and case shown.
    void rebuild();
    void scheduleRebuild();
    Button* addKey(const QString& title, const QRectF& frame, const QString& name);
    void type(const QString& text);
    void setShifted(bool shifted);

    KeyboardLayout m_layout;
    bool m_shifted = false;
    bool m_symbols = false;
};

} // namespace olvy
