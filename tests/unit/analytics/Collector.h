#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <httplib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace olvy::test {

// A usage collector on 127.0.0.1 (ephemeral port) that answers each upload with the next
// status of its script (the last one repeats) and keeps every body it received.
class Collector {
public:
    struct Upload {
        int status;
        QJsonObject body;
        std::string authorization;
    };

    explicit Collector(std::deque<int> statuses = {200})
        : m_statuses(std::move(statuses))
    {
        m_server.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            const int status = m_statuses.front();
            if (m_statuses.size() > 1)
                m_statuses.pop_front();
            m_uploads.push_back({status, QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object(),
                                 request.get_header_value("Authorization")});
            response.status = status;
            response.set_content("{}", "application/json");
        });
        // One request per connection, so that stopping never waits for an idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server that is already accepting.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Collector()
    {
        m_server.stop();
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/collect").arg(m_port); }

    std::vector<Upload> uploads() const
    {
        std::lock_guard lock(m_mutex);
        return m_uploads;
    }
    // Every hit of the uploads answered with a 2xx, in the order received.
    std::vector<QJsonObject> acceptedHits() const
    {
        std::vector<QJsonObject> hits;
        for (const Upload& upload : uploads()) {
            if (upload.status / 100 != 2)
                continue;
            for (const auto& hit : upload.body.value(QStringLiteral("hits")).toArray())
                hits.push_back(hit.toObject());
        }
        return hits;
    }

private:
    httplib::Server m_server;
    mutable std::mutex m_mutex;
    std::deque<int> m_statuses;
    std::vector<Upload> m_uploads;
    int m_port = 0;
    std::thread m_thread;
};

// Waits until `condition` holds, 30 s at most by default; its result.
inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30))
{
    // Generous: under the thread sanitizer on two cores an upload round takes seconds.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace olvy::test
