// The main of the benchmarks that build views and register them statically.
#include "OffscreenApplication.h"

int main(int argc, char** argv)
{
    OffscreenBenchApplication application(argc, argv);
    return OffscreenBenchApplication::run();
}
