#pragma once

#include <QTcpServer>

namespace olvy::test {

// A port on 127.0.0.1 where nothing listens: one the system just handed out and took back.
inline int unusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace olvy::test
