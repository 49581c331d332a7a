#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QTextLayout;
class QTextLine;

namespace olvy {

// Text with attributes over ranges (font, colour, letter spacing) and paragraph settings
// (extra space between lines, alignment) over the whole text.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        std::optional<QFont> font;
        std::optional<QColor> color;
        std::optional<qreal> kerning; // points added after every character
    };

    AttributedString() = default;
    explicit AttributedString(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    const QList<Run>& runs() const { return m_runs; }
    // Ranges are clipped to the text; an empty range adds nothing.
    void addFont(const QFont& font, int start, int length);
    void addColor(const QColor& color, int start, int length);
    void addKerning(qreal kerning, int start, int length);
    void addFont(const QFont& font) { addFont(font, 0, int(m_text.size())); }
    void addColor(const QColor& color) { addColor(color, 0, int(m_text.size())); }
    void addKerning(qreal kerning) { addKerning(kerning, 0, int(m_text.size())); }

    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing) { m_lineSpacing = spacing; }
    std::optional<Qt::Alignment> alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

private:
    void add(Run run);

    QString m_text;
    QList<Run> m_runs;
    qreal m_lineSpacing = 0;
    std::optional<Qt::Alignment> m_alignment;
};

// Text in one font and colour, or attributed text; one line, a given number or any number
// of lines (0), wrapped at word boundaries. The text sits vertically centred in the bounds.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QString& text = {});
    ~Label() override;

    QString text() const { return m_attributed.text(); }
    void setText(const QString& text);
    const AttributedString& attributedText() const { return m_attributed; }
    // The runs add to the label's font and colour, which fill the rest.
    void setAttributedText(const AttributedString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // The width at which a label of several lines wraps when its size comes from its text;
    // 0 means the label's own width, once it has one.
    qreal preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(qreal width);

    // The size the text needs when wrapped at `width` (any width when 0 or less).
    QSizeF sizeThatFits(qreal width) const;
    QSizeF intrinsicContentSize() const override;
    // Distance from the top of the label to the first and last baselines, at the current width.
    qreal firstBaselineOffset() const;
    qreal lastBaselineOffset() const;

    QString automationText() const override { return text(); }
    QRectF automationTextRect() const override;

protected:
    // Text that fits is centred in the bounds. Text taller than them (a label squeezed by its
    // neighbours) starts at the top and shows only the whole lines that fit; a line wider than
    // them (a word longer than the line) starts at the left; both are cut at the bounds, so a
    // label never draws over the views beside it.
    void draw(QPainter& painter) const override;
    void didChangeFrameSize() override;
    void updateLayoutItem(LayoutItem* item) const override;

private:
    struct Layout;
    const Layout& layoutForWidth(qreal width) const;
    // Where the laid-out text starts in the bounds (centred when its height fits, else at the
    // top), and whether all of it fits them; where a line starts (aligned when it fits the width).
    qreal textTop(const Layout& layout, bool* fits) const;
    qreal lineLeft(const QTextLine& line) const;
    qreal wrapWidth() const;
    void textChanged();

    AttributedString m_attributed;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_numberOfLines = 1;
    qreal m_preferredMaxLayoutWidth = 0;
    mutable std::unique_ptr<Layout> m_layout;
};

} // namespace olvy
