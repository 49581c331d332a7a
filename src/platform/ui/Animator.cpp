/*
 * Runs property animations for views from one shared timer and clock. animate() opens a Group,
 * lets the caller's block change views, and collects each change as a Track through record();
 * tick() then moves the values the views paint until the group's time is over, and finish() hands
 * painting back to the real values and calls the completion. s_collecting links the setters to the
 * open block, so all of this belongs on one thread. A track whose view is null is dead, either
 * because the view was deleted or because another change took over its property.
 */
#include "platform/ui/Animator.h"

#include <QEasingCurve>
#include <QTransform>

namespace olvy {

Animator& Animator::shared()
{
    static Animator* animator = new Animator;
    return *animator;
}

Animator::Animator()
{
    m_clock.start();
    m_timer.setInterval(kFrameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &Animator::tick);
}

void Animator::animate(double duration, const std::function<void()>& changes,
    const std::function<void(bool)>& completion, AnimationCurve curve)
{
    Animator& self = shared();
    auto group = std::make_unique<Group>();
    group->duration = duration;
    group->curve = curve;
    group->completion = completion;
    // The enclosing block is put back afterwards, so a nested animate() collects its own tracks
    // and the outer one goes on recording. A duration of 0 collects into nothing: the setters act
    // as they do outside a block.
    Group* outer = s_collecting;
    collectInto(duration > 0 ? group.get() : nullptr);
    if (changes)
        changes();
    collectInto(outer);
    if (group->tracks.empty()) {
        // Nothing to animate: the change is already in place.
        if (completion)
            completion(true);
        return;
    }
    group->startedAt = self.m_clock.elapsed();
    // The views already hold their final values, so the old ones are shown at once; otherwise the
    // end state could be painted before the first tick.
    for (const Track& track : group->tracks)
        track.view->setPresentation(track.property, track.from);
    self.m_groups.push_back(std::move(group));
    if (!self.m_timer.isActive())
        self.m_timer.start();
}

void Animator::collectInto(Group* group)
{
    s_collecting = group;
}

void Animator::record(View* view, View::AnimatableProperty property, const QVariant& from, const QVariant& to)
{
    if (!s_collecting)
        return;
    // Changed twice in one block: the block animates to the last value.
    for (Track& track : s_collecting->tracks) {
        if (track.view == view && track.property == property) {
            track.to = to;
            return;
        }
    }
    // An animation already running on the property starts the new one from where it shows now.
    QVariant start = from;
    // For example, alpha runs linearly from 0 to 1 and is set back to 0 halfway: `from` is 1, the
    // value already stored, but the new track starts at the shown 0.5, so nothing jumps. The old
    // group's `finished` stays true here, unlike in removeAnimation().
    if (const Running old = running(view, property); old.track) {
        start = interpolate(old.track->from, old.track->to, progress(*old.group, m_clock.elapsed()));
        old.track->view = nullptr; // superseded
    }
    s_collecting->tracks.push_back(Track{view, property, start, to});
}

void Animator::removeAnimation(View* view, View::AnimatableProperty property)
{
    if (const Running old = running(view, property); old.track) {
        old.track->view = nullptr;
        old.group->finished = false;
    }
    // The group itself runs to its end, so its completion comes when it always would.
    view->clearPresentation(property);
}

Animator::Running Animator::running(const View* view, View::AnimatableProperty property)
{
    // A new track supersedes the old one and a block keeps one per property, so at most one is live.
    for (auto& group : m_groups) {
        for (Track& track : group->tracks) {
            if (track.view == view && track.property == property)
                return {group.get(), &track};
        }
    }
    return {};
}

// The type of `from` picks the branch, so both values must have the same type. Anything that is
// not a rectangle, point or transform is mixed as a real number: 10 to 30 at 0.25 gives 15.
QVariant Animator::interpolate(const QVariant& from, const QVariant& to, double p)
{
    const auto mix = [p](qreal a, qreal b) { return a + (b - a) * p; };
    if (from.typeId() == QMetaType::QRectF) {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
    }
    if (from.typeId() == QMetaType::QPointF) {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(mix(a.x(), b.x()), mix(a.y(), b.y()));
    }
    if (from.typeId() == QMetaType::QTransform) {
        // Element by element: exact for the scalings and translations the screens animate.
        const QTransform a = from.value<QTransform>(), b = to.value<QTransform>();
        return QVariant::fromValue(QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m13(), b.m13()),
            mix(a.m21(), b.m21()), mix(a.m22(), b.m22()), mix(a.m23(), b.m23()),
            mix(a.m31(), b.m31()), mix(a.m32(), b.m32()), mix(a.m33(), b.m33())));
    }
    return mix(from.toReal(), to.toReal());
}

double Animator::progress(const Group& group, qint64 now)
{
    // Times are in milliseconds and the duration in seconds: 50 ms into 0.2 s is 0.25, which the
    // cubic curve turns into 4 * 0.25^3 = 0.0625.
    const double linear = group.duration > 0 ? qBound(0.0, (now - group.startedAt) / 1000.0 / group.duration, 1.0) : 1;
    return group.curve == AnimationCurve::Linear ? linear : QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(linear);
}

void Animator::tick()
{
    const qint64 now = m_clock.elapsed();
    // Completions may start new animations; finished groups are taken out first.
    std::vector<std::unique_ptr<Group>> finished;
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        Group& group = **it;
        if (now - group.startedAt >= group.duration * 1000) {
            finished.push_back(std::move(*it));
            it = m_groups.erase(it);
            continue;
        }
        const double shown = progress(group, now);
        for (Track& track : group.tracks) {
            if (track.view)
                track.view->setPresentation(track.property, interpolate(track.from, track.to, shown));
        }
        ++it;
    }
    // The timer stops before the completions run, so a completion that starts an animation finds
    // it inactive and starts it again.
    if (m_groups.empty())
        m_timer.stop();
    for (auto& group : finished)
        finish(*group);
}

void Animator::finish(Group& group)
{
    // Superseded tracks are skipped, so the end of an old group does not clear what a newer
    // animation of the same property is showing.
    for (Track& track : group.tracks) {
        if (track.view)
            track.view->clearPresentation(track.property);
    }
    if (group.completion)
        group.completion(group.finished);
}

void Animator::finishAll()
{
    // The groups are moved out before their completions run, since those may add new ones to
    // m_groups; the loop then ends these as well.
    while (!m_groups.empty()) {
        std::vector<std::unique_ptr<Group>> groups = std::move(m_groups);
        m_groups.clear();
        m_timer.stop();
        for (auto& group : groups)
            finish(*group);
    }
}

} // namespace olvy
