#pragma once

#include "platform/layout/LayoutTypes.h"

#include <QList>
#include <QString>

#include <functional>

namespace olvy {

class LayoutEngine;

// An abstract rectangle placed by the engine: one per view of a view tree. It knows nothing
// about widgets; the view layer feeds it an intrinsic size and reads back its frame.
// Items are created and owned by a LayoutEngine (LayoutEngine::createItem).
class LayoutItem {
public:
    // Height the content needs when laid out at the given width (a label of any number of lines).
    using HeightForWidth = std::function<double(double width)>;

    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;

    LayoutEngine* engine() const { return m_engine; }

    // Name used in log lines ("name.width == 500"); the visual-format map names items that have none.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    LayoutItem* superview() const { return m_superview; }
    QList<LayoutItem*> subviews() const { return m_subviews; }
    // The topmost ancestor: the item whose tree is one system of rules.
    LayoutItem* root();

    // Content size without rules, kNoIntrinsicMetric for a dimension the item does not have.
    // Changing it only re-solves the tree (no rebuild of its rules).
    LayoutSize intrinsicSize() const { return m_intrinsicSize; }
    void setIntrinsicSize(LayoutSize size);
    // When set, the intrinsic height is asked for the width the item was given (the intrinsic
    // size's height is then only used as the first guess). Call LayoutEngine::invalidateIntrinsicSize
    // or setHeightForWidth again when the content changes.
    void setHeightForWidth(HeightForWidth heightForWidth);
    bool hasHeightForWidth() const { return static_cast<bool>(m_heightForWidth); }

    // Where the last text baseline lies: offset from the top, or distance above the bottom
    // (stays right when a label grows by lines). Without either the baseline is the bottom edge.
    void setBaselineOffsetFromTop(double offset);
    void setBaselineOffsetFromBottom(double offset);

    // Content hugging (resists growing beyond the intrinsic size; default 250) and compression
    // resistance (resists shrinking below it; default 750), per axis.
    double contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(LayoutAxis axis, double priority);
    double contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(LayoutAxis axis, double priority);

    // Frame after the last LayoutEngine::layout of this item's root: relative to the superview
    // (like a widget's geometry), or to the root.
    LayoutRect frame() const;
    LayoutRect frameInRoot() const { return m_frameInRoot; }

private:
    friend class LayoutEngine;
    friend class LayoutSystem;
    LayoutItem(LayoutEngine* engine, int index) : m_engine(engine), m_index(index) {}

    LayoutEngine* m_engine;
    int m_index;
    QString m_name;
    LayoutItem* m_superview = nullptr;
    QList<LayoutItem*> m_subviews;
    LayoutSize m_intrinsicSize{kNoIntrinsicMetric, kNoIntrinsicMetric};
    HeightForWidth m_heightForWidth;
    // baseline = top + m_baselineHeightFactor × height + m_baselineConstant
    double m_baselineHeightFactor = 1.0;
    double m_baselineConstant = 0.0;
    double m_hugging[2] = {LayoutPriority::DefaultLow, LayoutPriority::DefaultLow};
    double m_compression[2] = {LayoutPriority::DefaultHigh, LayoutPriority::DefaultHigh};
    LayoutRect m_frameInRoot;
    // Kept on a root: something in its tree changed since the tree was last laid out.
    bool m_treeChanged = true;
};

} // namespace olvy
