#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

namespace olvy {

// `pixels` in the format the raster engine blends without converting them on every draw:
// premultiplied when they have an alpha channel (as a PNG's are read), else 32-bit opaque.
QImage blendable(QImage pixels);

// Encoded pictures (JPEG, PNG) decoded at the pixel sizes they are drawn at, shared by every
// view that shows them: a card scrolled back into view, or a screen built again, draws without
// decoding. A picture is known by its encoded bytes (their hash and length), never by its
// name, so a picture replaced on disk, or one arriving later under the same name, is never
// taken for the one shown before. Bounded by the bytes of the decoded pixels it holds: the
// least recently drawn go first. Safe to use from any thread.
class PictureCache {
public:
    // About a hundred card bottles at 2x, or three hundred at 1x.
    static constexpr qsizetype kBudgetBytes = qsizetype(64) << 20;

    // What identifies the bytes of one encoded picture.
    struct Content {
        size_t hash = 0;
        qsizetype length = 0;
        static Content of(const QByteArray& encoded);
        bool operator==(const Content&) const = default;
    };

    static PictureCache& shared();
    explicit PictureCache(qsizetype budgetBytes = kBudgetBytes);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // `encoded` (known by `content`) decoded at `size` pixels, from the cache when it is there.
    // A picture that cannot be decoded gives a null image; its failure is logged once, with
    // `name`, while it stays in the cache.
    QImage decoded(const QByteArray& encoded, const Content& content, QSize size, const QString& name);

    // The bytes of decoded pixels held, and how many decoded pictures.
    qsizetype bytes() const;
    qsizetype count() const;
    qsizetype budget() const { return m_pictures.maxCost(); }

private:
    struct Key {
        Content content;
        QSize size;
        bool operator==(const Key& other) const { return content == other.content && size == other.size; }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.content.hash, key.content.length, key.size.width(), key.size.height()); }

    mutable QMutex m_mutex;
    QCache<Key, QImage> m_pictures;
};

} // namespace olvy
