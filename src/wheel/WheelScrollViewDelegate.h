#pragma once

namespace olvy {

// Told by the wheel which segment (or, for a tap on the enlarged picture, which picture tag)
// is selected, whenever a gesture on the wheel ends.
class WheelScrollViewDelegate {
public:
    virtual ~WheelScrollViewDelegate() = default;
    virtual void itemSelected(int index) = 0;
};

} // namespace olvy
