#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/KeyboardLayout.h"

#include <QColor>
#include <QFont>
#include <QPointer>

namespace olvy {

class Window;

// A one-line text entry. Touching it takes the input focus (the on-screen keyboard shows
// where there is one); text typed goes in at the end. Every change of the text emits
// textChanged and sends the editing-changed actions.
class TextField : public Control {
    Q_OBJECT
public:
    explicit TextField(const QRectF& frame = {});
    ~TextField() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // The keys the on-screen keyboard offers beside the letters while this field has the focus.
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }

    // Off screen, the field takes the focus as soon as it is shown.
    bool becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;

    // Editing as the keyboard does it.
    void insertText(const QString& text);
    void deleteBackward();

    void touchesEnded(const Touch& touch) override;
    QSizeF intrinsicContentSize() const override;
    QString automationText() const override { return m_text.isEmpty() ? m_placeholder : m_text; }

    static constexpr qreal kPadding = 8;
    // The placeholder's grey: 5.3:1 on the field's white, readable at arm's length.
    static inline const QColor kPlaceholderColor{0x6b, 0x6b, 0x70};

signals:
    void textChanged();

protected:
    void draw(QPainter& painter) const override;
    void didMoveToWindow() override;

private:
    void changeText(const QString& text);

    bool m_focusPending = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    // The window whose focus this field has: a field that leaves it (its screen goes) resigns.
    QPointer<Window> m_focusWindow;
    QString m_text;
    QString m_placeholder;
    QFont m_font;
    QColor m_textColor = Qt::black;
};

} // namespace olvy
