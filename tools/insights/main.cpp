// olvy-insights: the retailer's collector of the kiosks' usage analytics and its report.
//   olvy-insights serve --listen HOST:PORT [--database URL|FILE] --token-file FILE [--read-token-file FILE]
//   olvy-insights migrate [--database URL|FILE]
//   olvy-insights user add NAME [--database URL|FILE]       (the password on standard input)
//   olvy-insights synth --hits N --kiosks K --stores S --days D [--database URL|FILE]
#include "Accounts.h"
#include "InsightsServer.h"
#include "Schema.h"
#include "SqlConnection.h"
#include "Synthesizer.h"

#include "SubCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

using olvy::insights::InsightsServer;
using olvy::insights::SqlConnection;
using olvy::tools::kExitOk;
using olvy::tools::kExitUsage;

// Turns a command line into one of four jobs on the analytics database: serving, migrating, adding
// an account or storing a made-up history. Each command parses its words with Arguments, refuses
// bad input before the database is touched, then opens and migrates it through openDatabase and
// hands the connection to the library code that does the work. A usage mistake ends in kExitUsage,
// while a failure of the database, the port or the work itself ends in kExitFailed. Serving also
// needs a fixed order: signals are blocked first, then the server is made and bound, then a second
// thread waits for the stop signal while the main one listens.
constexpr int kExitFailed = 1;
const QString kDefaultDatabase = QStringLiteral("insights.sqlite");

// The options of a command line: "--name value" pairs and the words between them.
struct Arguments {
    // Keyed by the name with its dashes, so lookups must spell "--database" in full. A repeated
    // option keeps its last value.
    QMap<QString, QString> options;
    QStringList words;
    // Empty when the line was read to its end. Otherwise reading stopped at the first trouble and
    // the other fields hold only what came before it, so callers check this first.
    QString problem;

    // Walks the list once; `known` holds the options the calling command accepts, so one meant for
    // another command is reported as unknown.
    static Arguments read(const QStringList& arguments, const QStringList& known)
    {
        Arguments read;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            if (!argument.startsWith(QLatin1String("--"))) {
                read.words.append(argument);
                continue;
            }
            if (!known.contains(argument)) {
                read.problem = QStringLiteral("unknown option %1").arg(argument);
                return read;
            }
            // The one option without a value: it must be caught before the next word is consumed.
            // The stored "yes" is a filler, since serveCommand tests only for the key.
            if (argument == QLatin1String("--secure-cookies")) {
                read.options.insert(argument, QStringLiteral("yes"));
                continue;
            }
            if (i + 1 >= arguments.size()) {
                read.problem = QStringLiteral("%1 needs a value").arg(argument);
                return read;
            }
            // Moves past the value so that the loop doesn't read it as a word: in "--hits 500
            // --seed 2" index 0 takes the 500 at index 1, and the loop goes on at 2. The value
            // isn't examined, so it may itself begin with dashes.
            read.options.insert(argument, arguments[++i]);
        }
        return read;
    }
};

// Returns the exit code as well as printing, so that a command can refuse its input in a single
// return statement.
int usageError(const QString& problem)
{
    std::fprintf(stderr, "olvy-insights: %s (olvy-insights help shows the usage)\n", problem.toUtf8().constData());
    return kExitUsage;
}

// The database named by --database, migrated to this program's schema; null (and logged) when
// it cannot be opened or migrated.
std::unique_ptr<SqlConnection> openDatabase(const Arguments& arguments)
{
    const QString name = arguments.options.value(QStringLiteral("--database"), kDefaultDatabase);
    QString error;
    std::unique_ptr<SqlConnection> db = SqlConnection::open(name, &error);
    if (!db) {
        InsightsServer::log(QStringLiteral("can't open the database: %1").arg(error));
        return nullptr;
    }
    // Runs on each opening, so the commands can rely on the current schema without a separate
    // migrate beforehand. On failure the connection is closed as `db` goes out of scope.
    if (!olvy::insights::Schema::migrate(*db, &error)) {
        InsightsServer::log(error);
        return nullptr;
    }
    return db;
}

// The token in `path`: its first line, which must hold at least 16 characters.
std::optional<QByteArray> readToken(const QString& path, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("can't read the token file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Trimming drops the line's end and surrounding blanks, so the length check below counts only
    // the token itself. An empty file gives an empty token and is refused there.
    const QByteArray token = file.readLine(4096).trimmed();
    if (token.size() < 16) {
        *problem = QStringLiteral("the token in %1 is shorter than 16 characters").arg(path);
        return std::nullopt;
    }
    return token;
}

int migrateCommand(const QStringList& list)
{
    const Arguments arguments = Arguments::read(list, {QStringLiteral("--database")});
    if (!arguments.problem.isEmpty() || !arguments.words.isEmpty())
        return usageError(arguments.problem.isEmpty() ? QStringLiteral("migrate takes no words") : arguments.problem);
    const std::unique_ptr<SqlConnection> db = openDatabase(arguments);
    if (!db)
        return kExitFailed;
    // The migrating is already done inside openDatabase; this only reads back where the schema
    // stands.
    std::printf("schema at migration %d\n", olvy::insights::Schema::appliedVersion(*db));
    return kExitOk;
}

int userCommand(const QStringList& list)
{
    const Arguments arguments = Arguments::read(list, {QStringLiteral("--database")});
    if (!arguments.problem.isEmpty())
        return usageError(arguments.problem);
    // The size is tested first, so both words exist when they are indexed. Trimming serves only to
    // refuse a blank name; the account gets the name as typed.
    if (arguments.words.size() != 2 || arguments.words[0] != QLatin1String("add") || arguments.words[1].trimmed().isEmpty())
        return usageError(QStringLiteral("usage: olvy-insights user add NAME"));
    std::string password;
    // Taken from standard input, which keeps the password out of the process list and the shell's
    // history. If the input is empty or can't be read, the string stays empty and fails the length
    // check.
    std::getline(std::cin, password);
    if (password.size() < 8)
        return usageError(QStringLiteral("the password (the first line of standard input) needs 8 characters at least"));
    const std::unique_ptr<SqlConnection> db = openDatabase(arguments);
    if (!db)
        return kExitFailed;
    QString error;
    if (!olvy::insights::Accounts::setUser(*db, arguments.words[1], QByteArray::fromStdString(password), &error)) {
        InsightsServer::log(QStringLiteral("can't store the account: %1").arg(error));
        return kExitFailed;
    }
    std::printf("account %s ready\n", arguments.words[1].toUtf8().constData());
    return kExitOk;
}

// Checks all options and reads the token files before opening the database, then stays in listen()
// until a stop signal arrives or listening fails.
int serveCommand(const QStringList& list)
{
    const Arguments arguments = Arguments::read(list, {QStringLiteral("--listen"), QStringLiteral("--database"), QStringLiteral("--token-file"),
                                                       QStringLiteral("--read-token-file"), QStringLiteral("--opening-hours"),
                                                       QStringLiteral("--secure-cookies")});
    if (!arguments.problem.isEmpty())
        return usageError(arguments.problem);
    // The first group is greedy, so the last colon divides host from port: "[::1]:8766" gives
    // "[::1]" and 8766. Five digits can still exceed the port range, hence the numeric check after
    // the match. A missing --listen is an empty text, which doesn't match.
    static const QRegularExpression listenForm(QStringLiteral("^(.+):(\\d{1,5})$"));
    const QRegularExpressionMatch listen = listenForm.match(arguments.options.value(QStringLiteral("--listen")));
    if (!listen.hasMatch() || listen.captured(2).toInt() > 65535)
        return usageError(QStringLiteral("--listen needs HOST:PORT, e.g. 127.0.0.1:8766"));
    if (!arguments.options.contains(QStringLiteral("--token-file")))
        return usageError(QStringLiteral("--token-file names the kiosks' ingest token"));
    olvy::insights::ServerOptions options;
    QString problem;
    const std::optional<QByteArray> ingest = readToken(arguments.options.value(QStringLiteral("--token-file")), &problem);
    if (!ingest)
        return usageError(problem);
    options.ingestToken = *ingest;
    if (arguments.options.contains(QStringLiteral("--read-token-file"))) {
        const std::optional<QByteArray> read = readToken(arguments.options.value(QStringLiteral("--read-token-file")), &problem);
        if (!read)
            return usageError(problem);
        options.readToken = *read;
    }
    static const QRegularExpression hoursForm(QStringLiteral("^(\\d{1,2})-(\\d{1,2})$"));
    // The default passes through the same form and checks as a typed value. "9-19" gives 9 and 19;
    // "0-24" is accepted, while "19-9" and "9-9" are refused because opening must come before
    // closing.
    const QRegularExpressionMatch hours = hoursForm.match(arguments.options.value(QStringLiteral("--opening-hours"), QStringLiteral("9-19")));
    if (!hours.hasMatch() || hours.captured(1).toInt() >= hours.captured(2).toInt() || hours.captured(2).toInt() > 24)
        return usageError(QStringLiteral("--opening-hours needs OPEN-CLOSE hours, e.g. 9-19"));
    options.opensAt = hours.captured(1).toInt();
    options.closesAt = hours.captured(2).toInt();
    options.secureCookies = arguments.options.contains(QStringLiteral("--secure-cookies"));

    std::unique_ptr<SqlConnection> db = openDatabase(arguments);
    if (!db)
        return kExitFailed;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started here, as new threads inherit the mask. Were the
    // signals left unblocked, their default action would end the process at once instead of waking
    // sigwait in the stopper.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    InsightsServer server(std::move(db), options);
    const std::string host = listen.captured(1).toStdString();
    // A negative result means failure; otherwise this is the port reported below, in place of the
    // number typed.
    const int port = server.bind(host, listen.captured(2).toInt());
    if (port < 0) {
        InsightsServer::log(QStringLiteral("can't listen on %1").arg(arguments.options.value(QStringLiteral("--listen"))));
        return kExitFailed;
    }
    std::printf("listening on %s port %d\n", host.c_str(), port);
    // Standard output is buffered in full when it isn't a terminal, so without this a program
    // waiting for the line through a pipe might not see it while the server runs.
    std::fflush(stdout);
    // Stopping waits for the request under way, so that no batch is cut in its transaction.
    std::thread stopper([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    const bool listened = server.listen();
    // Without a signal the stopper is still waiting in sigwait: joining it would hang, and
    // destroying the joinable thread by returning would call std::terminate. _Exit leaves without
    // running destructors, so the output is flushed by hand first.
    if (!listened) {
        InsightsServer::log(QStringLiteral("stopped listening on %1 port %2").arg(QString::fromStdString(host)).arg(port));
        std::fflush(stdout);
        std::_Exit(kExitFailed);
    }
    // The stopper holds a reference to `server`, so it must have ended before the server is
    // destroyed on return.
    stopper.join();
    return kExitOk;
}

int synthCommand(const QStringList& list)
{
    const Arguments arguments = Arguments::read(list, {QStringLiteral("--database"), QStringLiteral("--hits"), QStringLiteral("--kiosks"),
                                                       QStringLiteral("--stores"), QStringLiteral("--days"), QStringLiteral("--seed")});
    if (!arguments.problem.isEmpty() || !arguments.words.isEmpty())
        return usageError(arguments.problem.isEmpty() ? QStringLiteral("synth takes options only") : arguments.problem);
    olvy::insights::SynthPlan plan;
    // An absent option counts as good and leaves the plan's default in place. Text that isn't a
    // whole number, or overflows 64 bits, clears `ok`; 0 and negatives fail the lower bound.
    const auto number = [&](const char* option, qint64& into, qint64 largest) {
        if (!arguments.options.contains(QLatin1String(option)))
            return true;
        bool ok = false;
        into = arguments.options.value(QLatin1String(option)).toLongLong(&ok);
        return ok && into >= 1 && into <= largest;
    };
    // Stores are compared with kiosks last, when both are settled, so defaults take part too:
    // "--kiosks 1" alone is refused, because the plan's default is 2 stores.
    if (!number("--hits", plan.hits, 1'000'000'000) || !number("--kiosks", plan.kiosks, 100'000) || !number("--stores", plan.stores, 10'000)
        || !number("--days", plan.days, 3650) || !number("--seed", plan.seed, std::numeric_limits<qint64>::max()) || plan.stores > plan.kiosks)
        return usageError(QStringLiteral("--hits, --kiosks, --stores and --days need whole numbers of at least 1, no more stores than kiosks"));
    const std::unique_ptr<SqlConnection> db = openDatabase(arguments);
    if (!db)
        return kExitFailed;
    QString error;
    const std::optional<qint64> stored = olvy::insights::synthesize(*db, plan, &error);
    // Tests for the absence of a result, not for zero: a stored count of 0 would still be a
    // success.
    if (!stored) {
        InsightsServer::log(QStringLiteral("synth failed: %1").arg(error));
        return kExitFailed;
    }
    std::printf("stored %lld hits from %lld kiosks in %lld stores over %lld days\n", qlonglong(*stored), qlonglong(plan.kiosks),
                qlonglong(plan.stores), qlonglong(plan.days));
    return kExitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The functions get the words after the command's own name, which is why userCommand finds
    // "add" as its first word.
    const std::vector<olvy::tools::SubCommand> commands = {
        {"serve", "--listen HOST:PORT --token-file FILE [--database URL|FILE] [--read-token-file FILE] [--opening-hours 9-19] [--secure-cookies]",
         "collects the kiosks' batches at /collect and serves the report", serveCommand},
        {"migrate", "[--database URL|FILE]", "applies the schema's migrations not yet applied", migrateCommand},
        {"user", "add NAME [--database URL|FILE]", "adds a report account (or sets its password) from standard input", userCommand},
        {"synth", "--hits N --kiosks K --stores S --days D [--seed N] [--database URL|FILE]", "stores a made-up history", synthCommand},
    };
    return olvy::tools::runSubCommand({"olvy-insights", "command", "commands"}, commands, QCoreApplication::arguments().mid(1));
}
