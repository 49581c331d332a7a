#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace olvy {

// The owner of the process's services: every object that lives for the whole run and owns a
// thread, a connection or an open file (the catalogue connection, analytics, the image stores,
// the bundle's pictures and their prefetch, the background work). main() makes one right after
// the application object and shuts it down before the application goes, so nothing of Qt is
// gone while a service still runs. Each service is made on first use, by get<T>(), and belongs
// to this object from then on.
//
// Shutdown runs in three steps, each over every service: its workers are told to stop (the
// service's stopWorkers(), when it has one; it returns at once), then waited for (its
// joinWorkers()), then the services are destroyed in the reverse order of their creation, so a
// service made while making another (its dependency) outlives it.
//
// A program that makes none, a command-line tool or a test program, gets one on first use,
// shut down when the process exits.
class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The services of this process: the one main() made, or else one made now.
    static Services& shared();

    // The service of type T, made by `make()` (which returns a std::unique_ptr<T>) when there is
    // none yet. Any thread may ask.
    template <typename T, typename Make>
    T& get(Make make);
    template <typename T>
    T& get()
    {
        return get<T>([] { return std::make_unique<T>(); });
    }

    // Every worker told to stop, then every worker waited for; the services stay. Idempotent.
    void stopWorkers();
    // stopWorkers(), then every service destroyed, the last made first. A service asked for
    // afterwards is made again (and shut down by the destructor).
    void shutdown();

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;
        std::function<void()> stop;
        std::function<void()> join;
    };
    void* find(std::type_index type) const;
    void* add(Entry entry);

    mutable std::recursive_mutex m_mutex;
    std::vector<Entry> m_entries;
    // The first entries, whose workers have stopped and been waited for.
    std::size_t m_stoppedCount = 0;
    bool m_installed = false;
};

template <typename T, typename Make>
T& Services::get(Make make)
{
    std::lock_guard lock(m_mutex);
    if (void* found = find(typeid(T)))
        return *static_cast<T*>(found);
    std::shared_ptr<T> made(make());
    Entry entry{typeid(T), made, {}, {}};
    if constexpr (requires(T & service) { service.stopWorkers(); })
        entry.stop = [service = made.get()] { service->stopWorkers(); };
    if constexpr (requires(T & service) { service.joinWorkers(); })
        entry.join = [service = made.get()] { service->joinWorkers(); };
    return *static_cast<T*>(add(std::move(entry)));
}

} // namespace olvy
