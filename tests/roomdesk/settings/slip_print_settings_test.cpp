/*
 * Checks the settings for printing slips: the preset paper size and copy counts of four printers,
 * the lower limits on copies and height, and a save followed by a fresh load. The first two tests
 * call functions that need no hotel data. The last one works on a sample hotel, because its row
 * also carries the hotel's texts, which a save must keep.
 */
#include "roomdesk/settings/slip_print_settings.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

TEST(SlipPrintSettings, PrinterPresets)
{
    struct Case {
        SlipPrinter printer;
        SlipPrinterPreset preset;
    };
    // The presets are filled by position, so these numbers depend on the member order of
    // SlipPrinterPreset.
    const Case cases[] = {
        {SlipPrinter::A4Laser, {210, 99, 2, 3, 2, 3, true}},
        {SlipPrinter::A4DotMatrix, {210, 99, 1, 1, 1, 1, true}},
        {SlipPrinter::Pos80, {80, 999, 2, 2, 2, 2, false}},
        {SlipPrinter::Pos58, {58, 999, 2, 2, 2, 2, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.printer));
        const SlipPrinterPreset p = slipPrinterPreset(c.printer);
        EXPECT_EQ(p.width, c.preset.width);
        EXPECT_EQ(p.height, c.preset.height);
        EXPECT_EQ(p.cashCheckInCopies, c.preset.cashCheckInCopies);
        EXPECT_EQ(p.signedCheckInCopies, c.preset.signedCheckInCopies);
        EXPECT_EQ(p.cashBillCopies, c.preset.cashBillCopies);
        EXPECT_EQ(p.signedBillCopies, c.preset.signedBillCopies);
        EXPECT_EQ(p.heightEditable, c.preset.heightEditable);
    }
}

TEST(SlipPrintSettings, LimitsOfCopiesAndHeight)
{
    // Both messages are compared whole, trailing spaces and line-break characters included.
    const QString copies = QStringLiteral("打印份数不能小于0！      \n\r\n\r");
    const QString height = QStringLiteral("打印票据高度不能小于74！      \n\r\n\r");
    // The limits are inclusive: -1 is raised to 0 with a message, while 0 passes with an empty
    // one. Height does the same at 74.
    EXPECT_EQ(limitCopyCount(-1).value, 0);
    EXPECT_EQ(limitCopyCount(-1).message, copies);
    EXPECT_EQ(limitCopyCount(0).value, 0);
    EXPECT_TRUE(limitCopyCount(0).message.isEmpty());
    EXPECT_EQ(limitSlipHeight(73).value, 74);
    EXPECT_EQ(limitSlipHeight(73).message, height);
    EXPECT_EQ(limitSlipHeight(74).value, 74);
    EXPECT_TRUE(limitSlipHeight(74).message.isEmpty());
}

TEST(SlipPrintSettings, TheRowRoundTripsWithTheHotelTexts)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    Result<SlipPrintSettings> load = loadSlipPrintSettings(hotel.main());
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    EXPECT_EQ(load.value.hotel.name, QStringLiteral("西湖悦来宾馆"));
    // Changing a copy of the loaded row sends the hotel's texts through the save untouched.
    SlipPrintSettings s = load.value;
    s.printer = 3;
    s.width = 80;
    s.height = 999;
    s.cashCheckInCopies = 2;
    // Zero must come back as zero, not as a default count.
    s.listCopies = 0;
    ASSERT_TRUE(saveSlipPrintSettings(hotel.main(), s).done());
    load = loadSlipPrintSettings(hotel.main());
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.value.hotel.name, QStringLiteral("西湖悦来宾馆"));
    EXPECT_EQ(load.value.hotel.address, QStringLiteral("浙江省杭州市西湖区文三路 128 号"));
    EXPECT_EQ(load.value.hotel.phone, QStringLiteral("0571-88861234"));
    EXPECT_EQ(load.value.printer, 3);
    EXPECT_EQ(load.value.width, 80);
    EXPECT_EQ(load.value.height, 999);
    EXPECT_EQ(load.value.cashCheckInCopies, 2);
    EXPECT_EQ(load.value.listCopies, 0);
}
