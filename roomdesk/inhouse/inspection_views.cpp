#include "roomdesk/inhouse/inspection_views.h"

#include "schema/vocabulary.h"

namespace {

const QString kByRoom = QStringLiteral(R"("房间号" = ?)");

}  // namespace

BoardViewDefinition occupiedRoomsView()
{
    return {QStringLiteral(R"("rid", "客房号", "房间类型", "是否查房", "客房图1", "客房图2", "客房图3")"), QStringLiteral("kfztk"),
            QStringLiteral(R"("客房状态" = ?)"), QStringLiteral(R"("客房号")"), QStringLiteral("客房号"),
            {{QStringLiteral("客房号"), QStringLiteral("房间号")}, {QStringLiteral("是否查房"), QStringLiteral("查房")}}};
}

BoardViewDefinition pendingGoodsView()
{
    return {QStringLiteral(R"("rid", "消费商品名称", "单价", "数量", "合计", "点单员", "点单时间")"),
            QStringLiteral("splsk"), kByRoom, QString(), QStringLiteral("rid"), {}};
}

BoardViewDefinition pendingServicesView()
{
    return {QStringLiteral(R"("rid", "服务消费名称", "单价", "数量", "合计", "点单员", "点单时间")"),
            QStringLiteral("fwlsk"), kByRoom, QString(), QStringLiteral("rid"), {}};
}

BoardViewDefinition pendingDamagesView()
{
    return {QStringLiteral(R"("rid", "房间设施损坏现象", "损坏数量", "赔偿金额", "合计", "点单员", "点单时间")"),
            QStringLiteral("shlsk"), kByRoom, QString(), QStringLiteral("rid"), {}};
}
