#pragma once
// Stays checked in through the check-in's own confirm (slip declined), for the changes made to
// a stay in house, and the rows those changes read besides: a signing unit, a check-out line
// and a settled document.

#include "roomdesk/inhouse/stay_terms_change.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"
#include "tests/support/stay_seed.h"

class InHouseStayTest : public CheckInTest {
protected:
    // A stay checked in at 10:00 into rooms of one type; the messages cleared afterwards.
    qint64 checkIn(const QStringList& rooms, const QString& kind = PaymentKind::cash, double deposit = 0,
                   const QString& type = QStringLiteral("标准间"), double price = 168,
                   const QString& mode = BillingMode::byDay, double plannedStay = 1)
    {
        clock.set(QStringLiteral("2024-03-05 10:00:00"));
        for (const QString& room : rooms)
            pick(room, type, price, mode, plannedStay);
        CheckInRequest request = cashRequest();
        request.paymentKind = kind;
        request.deposit = deposit;
        if (kind == PaymentKind::signedBill)
            request.signingUnit = QStringLiteral("西湖公司");
        if (kind == PaymentKind::pointsCard)
            request.sharedEntry = QStringLiteral("8802");
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
        const CheckInResult result = confirm(request);
        EXPECT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kflsk\""));
        const qint64 number = stayNumber;
        stayNumber = reserveStayNumber(hotel.main()).value;
        forgetMessages();
        clock.set(QStringLiteral("2024-03-05 18:30:00"));
        return number;
    }

    void forgetMessages()
    {
        messages.all.clear();
        messages.infos.clear();
        messages.questions.clear();
    }

    void addSigningUnit(const QString& name, const QString& code)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("qddw"),
                              {{QStringLiteral("签单单位名称"), name}, {QStringLiteral("代码"), code}})
                        .ok());
    }

    // A check-out line of the stay's room; its rid.
    qint64 addCheckOutLine(qint64 stay, const QString& room, const QString& kind, double due = 168)
    {
        const SeededStay written =
            seedStay(hotel.main(), {.stay = std::nullopt,
                                    .lines = {{QStringLiteral("tfzk"),
                                               {{QStringLiteral("业务单编号"), stay},
                                                {QStringLiteral("房间号"), room},
                                                {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                                                {QStringLiteral("付款方式"), kind},
                                                {QStringLiteral("房费"), due},
                                                {QStringLiteral("应收款"), due},
                                                {QStringLiteral("开房时间"), QStringLiteral("2024-03-05 10:00:00")},
                                                {QStringLiteral("退房时间"), QStringLiteral("2024-03-06 11:00:00")}}}}});
        return written.lines.empty() ? 0 : written.lines.front();
    }

    ChangeContext changeContext() { return {clock, QStringLiteral("王丽    "), messages}; }

    // Every row of the tables a change may write, to compare before and after.
    std::vector<QVariantMap> everything()
    {
        std::vector<QVariantMap> all;
        for (const char* table : {"zzkrk", "krrzk", "rzjl", "tfzk", "kfztk", "ywdzk", "bgjl", "fyzj", "spxfzk",
                                  "kfspk", "dqxjk"}) {
            auto part = rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};
