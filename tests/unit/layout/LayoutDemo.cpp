// Lays out the not-stocked card row and the upper half of the fragrance details screen from
// their rules and prints every frame.
#include "DemoScreens.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace olvy;

namespace {

void print(const char* title, const test::DemoScreen& screen)
{
    std::printf("%s\n", title);
    QStringList names = screen.items.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const LayoutRect f = screen.items[name]->frameInRoot();
        std::printf("  %-20s x %7.1f  y %7.1f  w %7.1f  h %7.1f\n", qPrintable(name), f.x, f.y, f.width, f.height);
    }
}

} // namespace

int main()
{
    LayoutEngine engine;
    const test::DemoScreen row = test::buildNotStockedRow(engine);
    engine.layout(row.root, {1024, 768});
    print("Not stocked: suggestion cards on a 1024 x 768 view", row);

    const test::DemoScreen details = test::buildDetailsUpperHalf(
        engine, QStringLiteral("A dark and luminous woody scent, cedar and incense over a soft amber trail, "
                               "written for evenings that end late."));
    engine.layout(details.root, {1024, 768});
    print("Fragrance details: upper half (frames in the scroll view)", details);
    return 0;
}
