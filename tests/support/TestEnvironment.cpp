// Compiled into every test program: the defaults each test starts from, unless the caller set
// them. Offscreen drawing, the application bundle assembled by this build, and a per-user folder
// of the process's own (removed when it ends), so that a test without a home of its own still
// leaves the real user's preferences, caches and outbox alone.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir& processHome()
{
    static QTemporaryDir folder;
    return folder;
}

const bool environmentReady = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("OLVY_BUNDLE_DIR"))
        qputenv("OLVY_BUNDLE_DIR", OLVY_TEST_BUNDLE_DIR);
    if (qEnvironmentVariableIsEmpty("OLVY_HOME"))
        qputenv("OLVY_HOME", QFile::encodeName(processHome().path()));
    return true;
}();

} // namespace
