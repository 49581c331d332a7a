/*
 * Turns a fatal signal or std::terminate into one line of a file opened beforehand, and reads such
 * lines back as hits on a later start. install() publishes the descriptor in g_journal; either
 * handler loads it, lets beginReport() fill the leading fields of a JournalLine, adds its own
 * pairs and writes the line. g_reported admits one report per process, so the SIGABRT that follows
 * std::terminate adds no second line. The setters and the handlers share only the PublishedText
 * slots. collect() deletes nothing: it returns the file names for the caller to remove.
 */
#include "platform/analytics/CrashJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

namespace olvy {

namespace {

// kSignalNames and g_previousActions are read with the index found here, so a signal added to this
// list needs its name at the same position.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kSignalNames[] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"};
constexpr int kSignalCount = int(std::size(kFatalSignals));

// A text that a signal handler may read while another thread replaces it: the writer fills the
// slot not in use and then publishes it.
class PublishedText {
public:
    void set(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // m_current is 0 or 1, so this picks the other slot. Calls to set() must not overlap, or
        // two writers would fill the same one.
        const int next = 1 - m_current.load(std::memory_order_relaxed);
        // A slot holds 159 bytes and the terminator; longer text is cut, counted in UTF-8 bytes
        // rather than characters.
        const size_t size = std::min<size_t>(size_t(utf8.size()), sizeof(m_text[next]) - 1);
        std::memcpy(m_text[next], utf8.constData(), size);
        m_text[next][size] = '\0';
        // Pairs with the acquire in get(): a reader that sees the new index also sees the bytes
        // copied before it.
        m_current.store(next, std::memory_order_release);
    }
    const char* get() const { return m_text[m_current.load(std::memory_order_acquire)]; }

private:
    char m_text[2][160] = {};
    std::atomic<int> m_current{0};
};

// One journal line, built without allocating so that a signal handler can use it.
class JournalLine {
public:
    void field(const char* text)
    {
        if (m_size > 0)
            put('\t');
        append(text);
    }
    void pair(const char* key, const char* value)
    {
        put('\t');
        append(key);
        put('=');
        append(value);
    }
    // Adds no tab, so it can start a line or continue a value already begun with pair().
    void number(unsigned long long value, unsigned base = 10)
    {
        char digits[24];
        int count = 0;
        // Digits come out lowest first and are put back in reverse: 26 in base 16 stores 'a', then
        // '1', and prints 1a. The loop runs once even for 0, which prints as 0.
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value > 0);
        while (count > 0)
            put(digits[--count]);
    }
    // Appends the line to the journal with write(2), which is async-signal-safe.
    void writeTo(int fd)
    {
        // put() stops at 1023 characters, which leaves room for this line end even on a line cut
        // for length. Call writeTo() once per line, as it adds to the buffer.
        m_text[m_size++] = '\n';
        size_t written = 0;
        while (written < m_size) {
            const ssize_t n = ::write(fd, m_text + written, m_size - written);
            // After an error the LF, being the last byte, is missing, so collect() skips the
            // partial line.
            if (n <= 0)
                return;
            written += size_t(n);
        }
    }

private:
    // Tabs and line ends inside a text would break the line into fields.
    void append(const char* text)
    {
        for (; text && *text; ++text)
            put(*text == '\t' || *text == '\n' || *text == '\r' ? ' ' : *text);
    }
    void put(char c)
    {
        if (m_size < sizeof(m_text) - 1)
            m_text[m_size++] = c;
    }

    char m_text[1024];
    size_t m_size = 0;
};

// -1 means no journal is open; the handlers then write nothing but still pass the signal or the
// termination on.
std::atomic<int> g_journal{-1};
std::atomic<bool> g_reported{false};
PublishedText g_trackingId;
PublishedText g_screenName;
// A plain bool, so install() and uninstall() must not run at the same time.
bool g_installed = false;
std::terminate_handler g_previousTerminate = nullptr;
struct sigaction g_previousActions[kSignalCount];

// The name is fixed at the first call, so install() and collect() agree on which file is this
// process's own. Process 4711 at time 5000 gives 4711-5000.journal; the time tells apart processes
// that got the same number.
QString ownJournalName()
{
    static const QString name = QStringLiteral("%1-%2.journal")
                                    .arg(::getpid())
                                    .arg(QDateTime::currentMSecsSinceEpoch());
    return name;
}

// Writes the five fields that parseLine() reads by position, so both must change together. The
// time is in milliseconds: 12 s and 345678901 ns give 12000 + 345 = 12345.
JournalLine beginReport(const char* kind, const char* description)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    JournalLine line;
    line.number((unsigned long long)(now.tv_sec) * 1000ULL + (unsigned long long)(now.tv_nsec / 1000000));
    line.field(kind);
    line.field(g_trackingId.get());
    line.field(g_screenName.get());
    line.field(description);
    return line;
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    int index = 0;
    while (index < kSignalCount - 1 && kFatalSignals[index] != signal)
        ++index;
    const int fd = g_journal.load();
    // The descriptor is tested first, so that a call without a journal does not use up the single
    // report.
    if (fd >= 0 && !g_reported.exchange(true)) {
        JournalLine line = beginReport("signal", kSignalNames[index]);
        line.pair("signal", kSignalNames[index]);
        // An abort has no faulting address. For the others the pair is opened with 0x and number()
        // continues it: 4096 becomes address=0x1000.
        if (signal != SIGABRT && info) {
            line.pair("address", "0x");
            line.number(reinterpret_cast<unsigned long long>(info->si_addr), 16);
        }
        line.writeTo(fd);
    }
    // Hand the signal on to whoever handled it before (by default: end the process). It is
    // blocked while this handler runs and arrives as soon as the handler returns.
    sigaction(signal, &g_previousActions[index], nullptr);
    // Must follow the sigaction() call: with this handler still in place, the signal would enter
    // it again without end.
    raise(signal);
}

std::string demangled(const char* name)
{
    if (!name)
        return {};
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    // __cxa_demangle() returns memory from malloc(), which the caller frees; null is fine here.
    std::free(readable);
    return result;
}

void onTerminate()
{
    const int fd = g_journal.load();
    if (fd >= 0 && !g_reported.exchange(true)) {
        std::string description = "std::terminate called without an active exception";
        std::string type;
        const std::exception_ptr error = std::current_exception();
        const char* kind = error ? "uncaught_exception" : "terminate";
        if (error) {
            // Rethrowing is how the stored exception is inspected; what() is copied because the
            // object is only reached inside the catch block.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                description = exception.what();
                type = demangled(typeid(exception).name());
            } catch (...) {
                description = "exception of a type not derived from std::exception";
                // Names a type without a what(): throw 42 is reported with exception_type int.
                const std::type_info* info = abi::__cxa_current_exception_type();
                type = demangled(info ? info->name() : nullptr);
            }
        }
        JournalLine line = beginReport(kind, description.c_str());
        if (!type.empty())
            line.pair("exception_type", type.c_str());
        line.writeTo(fd);
    }
    if (g_previousTerminate)
        g_previousTerminate();
    // Reached when there was no earlier handler or it returned, since a terminate handler must not
    // return.
    std::abort();
}

// A stack for the signal handlers, so that a stack overflow can still be reported.
void installAlternateStack()
{
    // Static, because the memory must outlive this call. sigaltstack() registers it for the
    // calling thread, the one that first installs the handlers.
    static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof(stack);
    sigaltstack(&alternate, nullptr);
}

std::optional<Hit> parseLine(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() < 5)
        return std::nullopt;
    bool ok = false;
    Hit hit;
    hit.type = Hit::Type::Exception;
    hit.time = parts[0].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    hit.action = QString::fromUtf8(parts[1]);
    hit.trackingId = QString::fromUtf8(parts[2]);
    // An empty name stays a null string, which the outbox stores as NULL.
    if (!parts[3].isEmpty())
        hit.screenName = QString::fromUtf8(parts[3]);
    hit.fields.insert(QStringLiteral("description"), QString::fromUtf8(parts[4]));
    for (qsizetype i = 5; i < parts.size(); ++i) {
        // Splits at the first '=', so a value may contain more of them: signal=SIGSEGV gives key
        // signal and value SIGSEGV. A part without a key is skipped.
        const qsizetype equals = parts[i].indexOf('=');
        if (equals > 0)
            hit.fields.insert(QString::fromUtf8(parts[i].left(equals)), QString::fromUtf8(parts[i].mid(equals + 1)));
    }
    return hit;
}

} // namespace

QString CrashJournal::directoryFor(const QString& outboxPath)
{
    return QFileInfo(outboxPath).absoluteDir().filePath(QStringLiteral("analytics_crashes"));
}

bool CrashJournal::install(const QString& directory)
{
    QDir().mkpath(directory);
    const QByteArray path = QDir(directory).filePath(ownJournalName()).toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The new descriptor is published before the old one is closed. If opening failed above, the
    // earlier journal stays in use.
    const int previous = g_journal.exchange(fd);
    if (previous >= 0)
        ::close(previous);
    // Installing twice would save our own handlers as the previous ones, and a signal would then
    // be handed back to onFatalSignal() forever.
    if (g_installed)
        return true;
    g_installed = true;
    installAlternateStack();
    g_previousTerminate = std::set_terminate(onTerminate);
    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &g_previousActions[i]);
    return true;
}

void CrashJournal::uninstall()
{
    if (!g_installed)
        return;
    g_installed = false;
    // The handlers go before the descriptor is closed, so that a late signal does not find a
    // closed journal.
    std::set_terminate(g_previousTerminate);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &g_previousActions[i], nullptr);
    const int fd = g_journal.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void CrashJournal::setTrackingId(const QString& trackingId)
{
    g_trackingId.set(trackingId);
}

void CrashJournal::setScreenName(const QString& screenName)
{
    g_screenName.set(screenName);
}

CrashJournal::Reports CrashJournal::collect(const QString& directory)
{
    Reports reports;
    const QDir folder(directory);
    const QStringList names = folder.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Our own journal is still open for writing, and listing it would get it deleted.
        if (name == ownJournalName())
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        qsizetype start = 0;
        // The key is the file name and the line's byte offset: in "ab\ncd\n" the lines start at 0
        // and 3. Bytes after the last LF are never parsed.
        for (qsizetype end = content.indexOf('\n'); end >= 0; end = content.indexOf('\n', start)) {
            if (std::optional<Hit> hit = parseLine(content.mid(start, end - start)))
                reports.hits.emplace_back(QStringLiteral("%1:%2").arg(name).arg(start), std::move(*hit));
            start = end + 1;
        }
        // Journals without a usable line are listed too, so the empty ones left by normal runs
        // also get removed.
        reports.files.append(file.fileName());
    }
    return reports;
}

} // namespace olvy
