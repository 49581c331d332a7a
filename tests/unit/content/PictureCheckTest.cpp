/*
 * Checks that isCompletePicture accepts whole JPEG and PNG data, with or without padding behind
 * it, and refuses data that is empty, of another kind, cut short or damaged inside.
 */
#include "content/PictureCheck.h"

#include "ContentFixture.h"

using namespace olvy;

TEST(PictureCheckTest, WholeJpegAndPngPass)
{
    EXPECT_TRUE(isCompletePicture(test::pictureBytes("JPG")));
    EXPECT_TRUE(isCompletePicture(test::pictureBytes("PNG")));
    // Bytes after the end marker (some encoders pad) do not matter.
    EXPECT_TRUE(isCompletePicture(test::pictureBytes("JPG") + QByteArray(16, '\0')));
}

TEST(PictureCheckTest, WhatIsNotAWholePictureFails)
{
    // The cuts below are made from the end: 2 bytes are the JPEG end marker alone, 40 reach into
    // the data before it, and 12 are the whole IEND chunk (4 bytes each of length, type and CRC).
    const QByteArray jpeg = test::pictureBytes("JPG");
    const QByteArray png = test::pictureBytes("PNG");
    QByteArray flippedPng = png;
    flippedPng[40] = char(flippedPng[40] ^ 0x5a); // inside a chunk: its CRC no longer matches
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"an error page", QByteArrayLiteral("<html><body><h1>404 Not Found</h1></body></html>")},
        {"a JPEG signature only", QByteArrayLiteral("\xff\xd8\xff\xe0")},
        {"a JPEG cut in its data", jpeg.left(jpeg.size() - 40)},
        {"a JPEG without its end marker", jpeg.left(jpeg.size() - 2)},
        {"a PNG cut in half", png.left(png.size() / 2)},
        {"a PNG without IEND", png.left(png.size() - 12)},
        {"a PNG with a damaged chunk", flippedPng},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(isCompletePicture(c.bytes)) << c.what;
}
