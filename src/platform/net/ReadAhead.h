#pragma once

#include <QNetworkReply>

namespace olvy {

// How much of an answer Qt's network thread reads ahead of what the reply's reader has taken.
inline constexpr qint64 kReadAheadBytes = qint64(256) * 1024;

// Without a bound, Qt's network thread reads an answer for as long as the socket has bytes
// waiting: a peer that sends faster than it reads keeps that thread in one loop, where it
// neither takes the abort of this reply nor serves any other. Bounded, it reads a chunk, waits
// until the reader takes it, and turns to its other work in between.
inline void boundReadAhead(QNetworkReply& reply)
{
    reply.setReadBufferSize(kReadAheadBytes);
}

} // namespace olvy
