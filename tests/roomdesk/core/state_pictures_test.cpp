/*
 * Checks that the state pictures are PNGs that load as images, differ from one another and come
 * back byte for byte from a database column.
 */
#include "roomdesk/core/state_pictures.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

TEST(StatePictures, EightDistinctPngsThatSurviveAPictureColumn)
{
    HotelFixture hotel;
    QSet<QByteArray> seen;
    for (StatePicture picture : kAllStatePictures) {
        const QByteArray bytes = statePictureBytes(picture);
        ASSERT_TRUE(bytes.startsWith("\x89PNG")) << int(picture);
        EXPECT_FALSE(statePictureImage(picture).isNull()) << int(picture);
        seen.insert(bytes);

        // Leaves one row per pass, so the SELECT cannot return an earlier picture.
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "zzkrk")"));
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("zzkrk"),
                              {{QStringLiteral("客人图1"), bytes}}).ok());
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客人图1" FROM "zzkrk")")).toByteArray(), bytes);
    }
    // The set merges equal byte arrays, so two identical pictures would bring the count below 8.
    EXPECT_EQ(seen.size(), 8);
}

}  // namespace
