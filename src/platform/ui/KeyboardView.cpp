/*
 * Builds the on-screen keys as child buttons and turns their taps into edits in the window that
 * holds the panel. The rows come from the layout or from the shared symbol page, and every key's
 * width derives from one unit, so that the widest row spans the panel between its margins. Shift
 * and page taps only change the two state flags and queue a rebuild, which replaces all the keys.
 * Typing goes through one method, which also ends a shift after a single key.
 */
#include "platform/ui/KeyboardView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace olvy {

namespace {

constexpr qreal kMargin = 8;
constexpr qreal kGap = 8;
// Four rows must fit kHeight: 8 + 4 * 60 + 3 * 8 + 8 = 280, so change them together.
constexpr qreal kRowHeight = 60;
// Shift and backspace are one and a half letters wide; the bottom row's keys are in letters.
constexpr qreal kSideKeyUnits = 1.5;
constexpr qreal kPageKeyUnits = 2;
constexpr qreal kSpaceUnits = 6;
constexpr qreal kEmailSpaceUnits = 3;

const QColor kPanel(0xd2, 0xd0, 0xcc);
const QColor kLetterKey(Qt::white);
const QColor kFunctionKey(0xa9, 0xa6, 0xa0);

} // namespace

// Building at once is fine here, as no key exists yet whose touch could be under way.
KeyboardView::KeyboardView(KeyboardLayout layout)
    : View(QRectF(0, Window::kCanvasHeight - kHeight, Window::kCanvasWidth, kHeight))
    , m_layout(std::move(layout))
{
    setBackgroundColor(kPanel);
    rebuild();
}

Button* KeyboardView::addKey(const QString& title, const QRectF& frame, const QString& name)
{
    auto* key = new Button(title);
    key->setObjectName(name);
    key->setFont(Font::helveticaNeue(24));
    key->setTitleColor(Qt::black);
    // The name decides the colour as well as identifying the key: anything but "letterKey" gets
    // the darker function colour unless the caller changes it.
    key->setBackgroundColor(name == QLatin1String("letterKey") ? kLetterKey : kFunctionKey);
    key->setCornerRadius(6);
    key->setFrame(frame);
    addSubview(key);
    return key;
}

void KeyboardView::rebuild()
{
    // The old keys are destroyed outright, so a key's own handler must go through scheduleRebuild
    // instead of calling this.
    for (View* key : subviews())
        delete key;
    const QStringList& rows = m_symbols ? KeyboardLayout::symbolRows() : m_layout.letterRows;
    // One unit is a letter key's width; the widest row of either page fills the panel.
    // The e-mail layout's bottom row: the page keys, the address keys and the shorter space bar.
    const qreal emailRow = 2 * kPageKeyUnits + kEmailSpaceUnits + 4 + kPageKeyUnits;
    // In units, English needs 10: ten letters on top, or seven plus two side keys of 1.5. The
    // e-mail row needs 4 + 3 + 4 + 2 = 13, a sum written by hand that must follow any change to
    // emailKeys.
    const qreal widest = std::max({qreal(m_layout.widestRow()), rows.last().size() + 2 * kSideKeyUnits,
        m_layout.type == KeyboardType::EmailAddress ? emailRow : 0.0});
    // Solves widest * unit + (widest - 1) * kGap = width - 2 * kMargin for the unit.
    const qreal unit = (bounds().width() - 2 * kMargin + kGap) / widest - kGap;
    // A wide key also covers the gaps it bridges: two units are two letters and the gap between
    // them, so spans joined by a gap add up like plain units.
    const auto span = [unit](qreal units) { return units * unit + (units - 1) * kGap; };
    // The handlers hold this guarded pointer, which turns null if the panel is destroyed before
    // they run.
    QPointer<KeyboardView> self(this);

    for (int row = 0; row < rows.size(); ++row) {
        const QString& letters = rows.at(row);
        const bool last = row == rows.size() - 1;
        const qreal rowWidth = span(letters.size()) + (last ? 2 * (span(kSideKeyUnits) + kGap) : 0);
        qreal x = (bounds().width() - rowWidth) / 2;
        const qreal y = kMargin + row * (kRowHeight + kGap);
        if (last) {
            Button* shift = addKey(QStringLiteral("⇧"), QRectF(x, y, span(kSideKeyUnits), kRowHeight), QStringLiteral("shiftKey"));
            shift->setSelected(m_shifted);
            // Hidden but still given its place, so the symbols stay centred and backspace keeps to
            // the right.
            shift->setHidden(m_symbols);
            shift->addTarget(Control::Event::TouchUpInside, [self](Control*) {
                if (self)
                    self->setShifted(!self->m_shifted);
            });
            x += span(kSideKeyUnits) + kGap;
        }
        for (const QChar letter : letters) {
            // Upper-casing a string rather than a character can give more than one letter: "ß"
            // becomes "SS", typed by a single tap.
            const QString text = m_shifted ? QString(letter).toUpper() : QString(letter);
            Button* key = addKey(text, QRectF(x, y, unit, kRowHeight), QStringLiteral("letterKey"));
            key->addTarget(Control::Event::TouchUpInside, [self, text](Control*) {
                if (self)
                    self->type(text);
            });
            x += unit + kGap;
        }
        if (last) {
            Button* backspace = addKey(QStringLiteral("⌫"), QRectF(x, y, span(kSideKeyUnits), kRowHeight), QStringLiteral("backspaceKey"));
            backspace->addTarget(Control::Event::TouchUpInside, [self](Control*) {
                if (self && self->window())
                    self->window()->deleteBackward();
            });
        }
    }

    const qreal y = kMargin + rows.size() * (kRowHeight + kGap);
    // An address's own keys flank a shorter space bar on the letter page: ".com" two letters wide.
    const QStringList extra = m_layout.type == KeyboardType::EmailAddress && !m_symbols ? KeyboardLayout::emailKeys() : QStringList();
    // Told by length: ".com" takes two units, the one-character keys one.
    const auto extraUnits = [](const QString& key) { return key.size() > 1 ? kPageKeyUnits : 1.0; };
    const qreal spaceUnits = extra.isEmpty() ? kSpaceUnits : kEmailSpaceUnits;
    qreal bottomWidth = span(kPageKeyUnits) * 2 + span(spaceUnits) + 2 * kGap;
    for (const QString& key : extra)
        bottomWidth += span(extraUnits(key)) + kGap;
    qreal x = (bounds().width() - bottomWidth) / 2;
    const auto addTypingKeys = [&](const QStringList& keys) {
        for (const QString& key : keys) {
            Button* typing = addKey(key, QRectF(x, y, span(extraUnits(key)), kRowHeight), QStringLiteral("letterKey"));
            typing->addTarget(Control::Event::TouchUpInside, [self, key](Control*) {
                if (self)
                    self->type(key);
            });
            x += span(extraUnits(key)) + kGap;
        }
    };
    Button* page = addKey(m_symbols ? QStringLiteral("ABC") : QStringLiteral("?123"),
        QRectF(x, y, span(kPageKeyUnits), kRowHeight), QStringLiteral("symbolsKey"));
    page->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (!self)
            return;
        self->m_symbols = !self->m_symbols;
        // The symbol page has no visible shift key, so a shift left on could not be undone there.
        self->m_shifted = false;
        self->scheduleRebuild();
    });
    x += span(kPageKeyUnits) + kGap;
    // "@" and "." go left of the space bar; "_", "-" and ".com" follow it. The helper advances x
    // by reference, so these calls must stay in left-to-right order.
    addTypingKeys(extra.mid(0, 2));
    Button* space = addKey(m_layout.languageName, QRectF(x, y, span(spaceUnits), kRowHeight), QStringLiteral("spaceKey"));
    space->setFont(Font::helveticaNeue(17));
    space->setBackgroundColor(kLetterKey);
    space->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        if (self)
            self->type(QStringLiteral(" "));
    });
    x += span(spaceUnits) + kGap;
    addTypingKeys(extra.mid(2));
    Button* hide = addKey(QStringLiteral("⌨ ▾"), QRectF(x, y, span(kPageKeyUnits), kRowHeight), QStringLiteral("hideKey"));
    hide->addTarget(Control::Event::TouchUpInside, [self](Control*) {
        // Only takes the focus from the field; taking the panel down is left to Keyboard. Without
        // a window or a focused field the tap does nothing.
        if (TextField* field = self && self->window() ? self->window()->firstResponder() : nullptr)
            field->resignFirstResponder();
    });
}

void KeyboardView::type(const QString& text)
{
    if (Window* host = window())
        host->insertText(text);
    // Shift lasts for one key, space and address keys included; skipping this when it is off
    // avoids a rebuild on every tap.
    if (m_shifted)
        setShifted(false);
}

void KeyboardView::setShifted(bool shifted)
{
    m_shifted = shifted;
    scheduleRebuild();
}

// Several requests may queue up; each rebuild reads the flags as they stand when it runs, so the
// last one shows the final state.
void KeyboardView::scheduleRebuild()
{
    // The key whose tap asked for it is among those replaced: they go once its touch is done.
    QMetaObject::invokeMethod(this, &KeyboardView::rebuild, Qt::QueuedConnection);
}

} // namespace olvy
