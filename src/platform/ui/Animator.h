#pragma once

#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace olvy {

enum class AnimationCurve { EaseInEaseOut, Linear };

// Animations in the manner of the views' own properties: changes to frame, transform, alpha
// or bounds origin made inside `animate` take effect at once (layout, touches and the
// automation tree see the final values) while painting moves from the old values to the new
// ones over `duration` seconds. A change made outside `animate` wins at once: an animation of
// that property of that view still running is removed (its group's completion is told the
// animation did not finish), the view shows the new value, and every other animation runs on.
class Animator : public QObject {
    Q_OBJECT
public:
    static Animator& shared();

    static void animate(double duration, const std::function<void()>& changes,
        const std::function<void(bool finished)>& completion = {},
        AnimationCurve curve = AnimationCurve::EaseInEaseOut);

    // True while an animation is running (the automation's "idle" waits for this).
    bool isBusy() const { return !m_groups.empty(); }
    // Ends every running animation at its final values, calling completions.
    void finishAll();

    // True inside `animate`: only then are the view setters' changes recorded (so a change
    // outside an animation costs no copy of the old and new values). Static, as every setter asks.
    static bool isRecording() { return s_collecting != nullptr; }
    // Called by the view setters: records a change when inside `animate`.
    void record(View* view, View::AnimatableProperty property, const QVariant& from, const QVariant& to);
    // Called by the view setters outside `animate`: stops animating `property` of `view`.
    void removeAnimation(View* view, View::AnimatableProperty property);

    // Milliseconds between two frames of the animation clock.
    static constexpr int kFrameMilliseconds = 16;

private:
    struct Track {
        QPointer<View> view;
        View::AnimatableProperty property;
        QVariant from;
        QVariant to;
    };
    struct Group {
        double duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInEaseOut;
        qint64 startedAt = 0;
        std::vector<Track> tracks;
        std::function<void(bool)> completion;
        // False once a direct change removed one of its tracks.
        bool finished = true;
    };
    struct Running {
        Group* group = nullptr;
        Track* track = nullptr;
    };

    Animator();
    void tick();
    void finish(Group& group);
    // The one live track animating `property` of `view`, if any.
    Running running(const View* view, View::AnimatableProperty property);
    // Makes `group` (nullptr: none) the block that the view setters record into.
    static void collectInto(Group* group);
    static double progress(const Group& group, qint64 now);
    static QVariant interpolate(const QVariant& from, const QVariant& to, double progress);

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<std::unique_ptr<Group>> m_groups;
    static inline Group* s_collecting = nullptr;
};

} // namespace olvy
