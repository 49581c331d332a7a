#pragma once

#include <QColor>
#include <QString>

namespace olvy {

class Button;
class Label;

// The look the platform's own panels share (the print dialogue, the mail composer): a text
// button in the warm accent with a hairline border, and a status line that tells progress in
// grey and failures in red.
namespace panelstyle {

inline const QColor kAccent(0x8a, 0x70, 0x4c);
inline const QColor kFailure(0xa0, 0x2c, 0x2c);
inline const QColor kProgress(0x6b, 0x6b, 0x6b);

// The interface text of `key` in the current language (the key itself when it has none): the
// panels' texts live in the application's string tables.
QString text(const QString& key);
Button* textButton(const QString& name, const QString& title);
Label* statusLabel(const QString& name);
// Shows `text` in `label` as progress (grey) or as a failure (red).
void showStatus(Label* label, const QString& text, bool failure);

} // namespace panelstyle
} // namespace olvy
