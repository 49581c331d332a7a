#pragma once

#include "platform/ui/View.h"

namespace olvy {

class ImageView;

// A view that shows, just below itself, the lowest `reflectionHeight` points of its own
// content mirrored top to bottom: drawn fully where it meets the view, fading to nothing at
// the far edge, at `reflectionAlpha`.
class ReflectionView : public View {
    Q_OBJECT
public:
    explicit ReflectionView(const QRectF& frame = {});

    qreal reflectionHeight() const { return m_reflectionHeight; }
    void setReflectionHeight(qreal height);
    qreal reflectionOffset() const { return m_reflectionOffset; }
    void setReflectionOffset(qreal offset);
    qreal reflectionAlpha() const;
    void setReflectionAlpha(qreal alpha);

    // Draws the reflection picture again from the view's current content.
    void updateReflection();
    ImageView* reflectionImageView() const { return m_reflection; }

protected:
    void layoutSubviews() override;

private:
    ImageView* m_reflection;
    qreal m_reflectionHeight = 60;
    qreal m_reflectionOffset = 2;
};

} // namespace olvy
