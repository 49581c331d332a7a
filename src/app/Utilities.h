#pragma once

#include <QList>
#include <QString>

#include <cstdlib>
#include <utility>

namespace olvy {

// `string` padded on the left to `length` characters with `pad` repeated, starting at its
// character `index`; a string already as long (or longer) comes back unchanged, never cut.
QString stringByPaddingTheLeftToLength(const QString& string, uint length, const QString& pad, uint index);

// Fisher–Yates from the end, drawing from POSIX random() by rejection so every order is
// equally likely. The generator is never seeded, so every run of the process makes the same
// sequence of orders.
template <class T>
void shuffle(QList<T>& list)
{
    qsizetype n = list.size();
    while (n > 1) {
        long m = 2;
        while (m < n)
            m <<= 1;
        long r;
        do {
            r = ::random() % m;
        } while (r >= n);
        --n;
        std::swap(list[n], list[r]);
    }
}

} // namespace olvy
