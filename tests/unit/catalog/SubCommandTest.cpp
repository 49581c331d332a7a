/*
 * Runs the tool with help requests, with no command and with an unknown one, and checks where the
 * usage text goes and which exit code comes back. Asking for help is a success; the other two are
 * errors with exit code 2.
 */
#include "CatalogueTestSupport.h"

#include <QProcess>

namespace olvy {

// The dispatcher olvy-catalog and olvy-assets share, through olvy-catalog.
TEST(SubCommand, HelpGoesToStandardOutputAndAnythingElseToStandardError)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        bool usageOnStandardOutput;
        // Null where standard error has to stay empty.
        const char* firstErrorLine;
    };
    const Case cases[] = {
        {{QStringLiteral("help")}, 0, true, nullptr},
        {{QStringLiteral("--help")}, 0, true, nullptr},
        {{QStringLiteral("-h")}, 0, true, nullptr},
        {{}, 2, false, "usage: olvy-catalog <command> [arguments]"},
        {{QStringLiteral("bogus"), QStringLiteral("x")}, 2, false, "olvy-catalog: unknown command \"bogus\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(QLatin1Char(' '))));
        QProcess process;
        process.start(QStringLiteral(OLVY_CATALOG_TOOL), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        // Empty parts are kept, so joining the lines again gives the full text, including the line
        // break that the search for "commands:" starts with.
        const QStringList errors = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
        const QString usage = c.usageOnStandardOutput ? output : errors.join(QLatin1Char('\n'));
        // The unknown command gets the usage text as well, after its own error line.
        EXPECT_TRUE(usage.contains(QLatin1String("\ncommands:\n  build SRC_DIR -o FILE"))) << qPrintable(usage);
        EXPECT_TRUE(usage.contains(QLatin1String("\n  synth --fragrances N"))) << qPrintable(usage);
        if (c.firstErrorLine)
            EXPECT_EQ(errors.value(0), QString::fromUtf8(c.firstErrorLine));
        else
            EXPECT_EQ(errors.join(QString()), QString());
    }
}

} // namespace olvy
