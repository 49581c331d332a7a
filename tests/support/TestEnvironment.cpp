// Compiled into every test program: the defaults each test starts from, unless the caller set
// them. Offscreen drawing, and the application bundle assembled by this build.
#include <QByteArray>

namespace {

const bool environmentReady = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("OLVY_BUNDLE_DIR"))
        qputenv("OLVY_BUNDLE_DIR", OLVY_TEST_BUNDLE_DIR);
    return true;
}();

} // namespace
