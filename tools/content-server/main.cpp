// olvy-content-server: serves one folder of deployments to the kiosks.
//
//   ROOT/<app_uuid>/*.sqlite   the catalogues of a deployment; the newest by data_update is offered
//                              (with its signature from *.sqlite.sig in "X-Olvy-Signature")
//   ROOT/images/<file name>    the bottle pictures that the application bundle lacks
//
//   GET /<app_uuid>/<YYYY-MM-DD-HH-MM>  200 with the newest catalogue when it is later than the
//                                      minute in the address, 304 when there is nothing newer
//   GET /images/<name>                 the picture, or 404
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <httplib.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

namespace {

struct Options {
    QString root;
    std::string host = "127.0.0.1";
    int port = 0;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    // Test aids: they make a well-behaved server misbehave on purpose.
    int throttleMs = 0;
    std::optional<size_t> truncateAfter;
    std::optional<size_t> dropAfter;
    bool garbleCatalogue = false;
};

const char* const kUsage =
    "usage: olvy-content-server --root DIR [--host ADDRESS] [--port N] [--time-zone ZONE]\n"
    "  --root DIR        deployment folder: DIR/<app_uuid>/*.sqlite and DIR/images/\n"
    "  --host ADDRESS    address to listen on (default 127.0.0.1)\n"
    "  --port N          port to listen on; 0 picks a free one (default 0)\n"
    "  --time-zone ZONE  zone of the kiosks' clocks, e.g. Europe/Paris (default: this machine's)\n"
    "test aids:\n"
    "  --throttle-ms N         wait N ms before answering each request\n"
    "  --truncate-after BYTES  end every file body cleanly after BYTES (sent chunked)\n"
    "  --drop-after BYTES      announce the full length, send BYTES, then close the connection\n"
    "  --garble-catalogue      invert every byte of catalogue bodies\n";

[[noreturn]] void usageError(const std::string& message)
{
    std::cerr << "olvy-content-server: " << message << "\n" << kUsage;
    std::exit(2);
}

size_t parseCount(const std::string& option, const char* text)
{
    bool ok = false;
    const qlonglong value = QString::fromLocal8Bit(text).toLongLong(&ok);
    if (!ok || value < 0)
        usageError(option + " needs a number, not '" + text + "'");
    return static_cast<size_t>(value);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (option == "--garble-catalogue") {
            options.garbleCatalogue = true;
            continue;
        }
        if (i + 1 >= argc)
            usageError(option + " needs a value");
        const char* value = argv[++i];
        if (option == "--root") {
            options.root = QString::fromLocal8Bit(value);
        } else if (option == "--host") {
            options.host = value;
        } else if (option == "--port") {
            const size_t port = parseCount(option, value);
            if (port > 65535)
                usageError("--port must be at most 65535");
            options.port = static_cast<int>(port);
        } else if (option == "--time-zone") {
            options.timeZone = QTimeZone(QByteArray(value));
            if (!options.timeZone.isValid())
                usageError(std::string("unknown time zone '") + value + "'");
        } else if (option == "--throttle-ms") {
            options.throttleMs = static_cast<int>(parseCount(option, value));
        } else if (option == "--truncate-after") {
            options.truncateAfter = parseCount(option, value);
        } else if (option == "--drop-after") {
            options.dropAfter = parseCount(option, value);
        } else {
            usageError("unknown option " + option);
        }
    }
    if (options.root.isEmpty())
        usageError("--root is required");
    if (!QFileInfo(options.root).isDir())
        usageError("--root " + options.root.toStdString() + " is not a folder");
    return options;
}

// A name taken from the address may only name a file directly inside its folder.
bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    for (const unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// The first column of the first row of data_update, in seconds since 1970; none when unreadable.
std::optional<double> catalogueUpdateTime(const QString& path)
{
    olvy::SqliteDatabase database(QStringLiteral("olvy-content-server"));
    QString error;
    if (!database.open(path, olvy::SqliteDatabase::Mode::ReadOnly, &error))
        return std::nullopt;
    olvy::SqliteStatement statement(database, "select * from data_update");
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return statement.real(0);
}

struct Catalogue {
    QString path;
    double updateTime = 0;
};

class ContentServer {
public:
    explicit ContentServer(Options options)
        : m_options(std::move(options))
        , m_realRoot(QFileInfo(m_options.root).canonicalFilePath())
    {
        m_server.Get("/images/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            serveImage(request.matches[1], response);
        });
        m_server.Get("/([^/]*)/([^/]*)", [this](const httplib::Request& request, httplib::Response& response) {
            serveCatalogue(request.matches[1], request.matches[2], response);
        });
        m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            log(request, response);
        });
        // A kiosk sends its request headers at once: a client that leaves a header line
        // unfinished, or a kept-alive connection idle, for kHeaderPauseSeconds is cut off (the
        // first with a 400), and enough workers answer that
        // dozens of slow or idle clients leave the kiosks' requests waiting for none of them.
        m_server.set_read_timeout(kHeaderPauseSeconds, 0);
        m_server.set_keep_alive_timeout(kHeaderPauseSeconds);
        m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    }

    int bind()
    {
        return m_options.port == 0 ? m_server.bind_to_any_port(m_options.host)
                                   : (m_server.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    }
    bool listen() { return m_server.listen_after_bind(); }

private:
    static constexpr time_t kHeaderPauseSeconds = 2;
    static constexpr size_t kWorkers = 128;

    // Counts the requests being handled at once, so a test can see whether a client overlaps them.
    class InFlight {
    public:
        explicit InFlight(std::atomic<int>& counter)
            : m_counter(counter)
        {
            t_inFlightAtStart = ++m_counter;
        }
        ~InFlight() { --m_counter; }

    private:
        std::atomic<int>& m_counter;
    };

    void throttle() const
    {
        if (m_options.throttleMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.throttleMs));
    }

    // Only regular files whose real path lies inside the root are served: a link in the root
    // to /etc/passwd, or a pipe that would hold the answer open, is no file of the deployment.
    // Each refusal is logged once per request, naming the file.
    bool isRegularFileInsideRoot(const QString& path)
    {
        const QString real = QFileInfo(path).canonicalFilePath();
        struct stat status {};
        const bool inside = !real.isEmpty() && real.startsWith(m_realRoot + QLatin1Char('/'))
            && ::stat(QFile::encodeName(real).constData(), &status) == 0 && S_ISREG(status.st_mode);
        if (!inside && (QFileInfo(path).isSymLink() || QFileInfo::exists(path)))
            logLine("refusing " + path.toStdString() + ": not a regular file inside the root");
        return inside;
    }

    void serveImage(const std::string& name, httplib::Response& response)
    {
        InFlight inFlight(m_imageRequests);
        throttle();
        if (!isPlainFileName(name)) {
            refuse(response, "not a plain file name");
            return;
        }
        const QString path = QDir(m_options.root).filePath(QStringLiteral("images/") + QString::fromStdString(name));
        if (!isRegularFileInsideRoot(path)) {
            notFound(response);
            return;
        }
        serveFile(path, contentTypeOf(name), false, response);
    }

    void serveCatalogue(const std::string& uuid, const std::string& stamp, httplib::Response& response)
    {
        throttle();
        if (!isPlainFileName(uuid)) {
            refuse(response, "not a plain deployment name");
            return;
        }
        const std::optional<QDateTime> since = parseStamp(stamp);
        if (!since) {
            refuse(response, "the last path segment must be YYYY-MM-DD-HH-MM");
            return;
        }
        const QString folder = QDir(m_options.root).filePath(QString::fromStdString(uuid));
        if (!QFileInfo(folder).isDir()) {
            notFound(response);
            return;
        }
        // The address carries whole minutes only: a catalogue counts as newer when it falls in a
        // later minute, so a kiosk never fetches the one it already has again.
        const std::optional<Catalogue> newest = newestCatalogue(folder);
        if (!newest || newest->updateTime < double(since->toSecsSinceEpoch() + 60)) {
            response.status = 304;
            return;
        }
        // The detached signature written by `olvy-catalog sign` travels with the catalogue it
        // signs, in the same answer, so a kiosk never pairs a catalogue with another's signature.
        QFile signature(newest->path + QStringLiteral(".sig"));
        if (isRegularFileInsideRoot(signature.fileName()) && signature.open(QIODevice::ReadOnly))
            response.set_header("X-Olvy-Signature", signature.readAll().toBase64().toStdString());
        serveFile(newest->path, "application/vnd.sqlite3", m_options.garbleCatalogue, response);
    }

    std::optional<QDateTime> parseStamp(const std::string& stamp) const
    {
        static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})-(\\d{2})$"));
        const QRegularExpressionMatch match = pattern.match(QString::fromStdString(stamp));
        if (!match.hasMatch())
            return std::nullopt;
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return QDateTime(date, time, m_options.timeZone);
    }

    std::optional<Catalogue> newestCatalogue(const QString& folder)
    {
        std::optional<Catalogue> newest;
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            if (!isRegularFileInsideRoot(file.filePath()))
                continue;
            const std::optional<double> time = catalogueUpdateTime(file.filePath());
            if (!time) {
                logLine("skipping " + file.filePath().toStdString() + ": no readable data_update row");
                continue;
            }
            if (!newest || *time > newest->updateTime)
                newest = Catalogue {file.filePath(), *time};
        }
        return newest;
    }

    static std::string contentTypeOf(const std::string& name)
    {
        const QString suffix = QFileInfo(QString::fromStdString(name)).suffix().toLower();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            return "image/jpeg";
        if (suffix == QLatin1String("png"))
            return "image/png";
        return "application/octet-stream";
    }

    // Streams the file from disk in pieces, so a large catalogue never sits in memory whole.
    void serveFile(const QString& path, const std::string& contentType, bool garble, httplib::Response& response)
    {
        auto file = std::make_shared<std::ifstream>(QFile::encodeName(path).toStdString(), std::ios::binary);
        const size_t size = static_cast<size_t>(QFileInfo(path).size());
        if (!*file) {
            response.status = 500;
            return;
        }
        auto readAt = [file, garble](size_t offset, size_t length, httplib::DataSink& sink) {
            char buffer[1 << 16];
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            const std::streamsize n = file->gcount();
            if (n <= 0)
                return false;
            if (garble) {
                for (std::streamsize i = 0; i < n; ++i)
                    buffer[i] = static_cast<char>(~buffer[i]);
            }
            return sink.write(buffer, static_cast<size_t>(n));
        };

        response.status = 200;
        if (size == 0) {
            // A provider of no length would send a body ended by closing the connection, which a
            // client may take for a connection lost before the answer and ask again: say 0 instead.
            response.set_content(std::string(), contentType);
            return;
        }
        if (m_options.truncateAfter) {
            const size_t limit = std::min(size, *m_options.truncateAfter);
            response.set_chunked_content_provider(contentType, [readAt, limit, offset = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (offset >= limit) {
                    sink.done();
                    return true;
                }
                const size_t before = offset;
                offset = std::min(limit, offset + (1 << 16));
                return readAt(before, offset - before, sink);
            });
            return;
        }
        const size_t limit = m_options.dropAfter ? std::min(size, *m_options.dropAfter) : size;
        response.set_content_provider(size, contentType, [readAt, limit](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset >= limit)
                return false; // closes the connection with the body unfinished
            return readAt(offset, std::min(length, limit - offset), sink);
        });
    }

    static void notFound(httplib::Response& response)
    {
        response.status = 404;
        response.set_content("<html><body><h1>404 Not Found</h1></body></html>\n", "text/html");
    }

    void refuse(httplib::Response& response, const std::string& reason)
    {
        response.status = 400;
        response.set_content("<html><body><h1>400 Bad Request</h1><p>" + reason + "</p></body></html>\n", "text/html");
    }

    // The path as it was asked for, with spaces, '%', control and non-ASCII bytes escaped, so
    // that one request is always one line of space-separated fields.
    static std::string loggedPath(const std::string& path)
    {
        std::string escaped;
        for (const unsigned char c : path) {
            if (c <= 0x20 || c == '%' || c >= 0x7f) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                escaped += hex;
            } else {
                escaped += static_cast<char>(c);
            }
        }
        return escaped;
    }

    void log(const httplib::Request& request, const httplib::Response& response)
    {
        std::string line = request.remote_addr + " " + request.method + " " + loggedPath(request.path) + " " + std::to_string(response.status);
        if (request.path.rfind("/images/", 0) == 0)
            line += " in-flight " + std::to_string(t_inFlightAtStart);
        logLine(line);
    }

    void logLine(const std::string& line)
    {
        std::lock_guard lock(m_logMutex);
        std::cout << line << std::endl;
    }

    static thread_local int t_inFlightAtStart;

    Options m_options;
    QString m_realRoot;
    httplib::Server m_server;
    std::atomic<int> m_imageRequests = 0;
    std::mutex m_logMutex;
};

thread_local int ContentServer::t_inFlightAtStart = 0;

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);

    // SIGINT and SIGTERM are taken by one thread that stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ContentServer server(options);
    const int port = server.bind();
    if (port < 0) {
        std::cerr << "olvy-content-server: cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    std::cout << "listening on " << options.host << " port " << port << " serving " << options.root.toStdString() << std::endl;

    // Nothing is written by this server, so there is nothing to finish on the way out: both
    // ways leave at once rather than wait for idle keep-alive connections to time out.
    std::thread stopper([stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout.flush();
        std::_Exit(0);
    });
    stopper.detach();
    server.listen();
    // The listening loop only returns by itself when it failed.
    std::cerr << "olvy-content-server: stopped listening on " << options.host << ":" << port << "\n";
    std::cout.flush();
    std::_Exit(1);
}
