/*
 * Drives real message boxes through their modal event loop. A box blocks its caller, so a
 * repeating timer is started first; it fires inside the box's loop, finds the active modal widget,
 * notes what it shows and clicks a button, which lets the blocked call return. The noted values
 * are checked after that. The trimming of the text is also tested alone, without a box.
 */
#include "platform/gui_message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SeenBox {
    QString text;
    QString title;
    bool showing = false;
};

// Answers the next box with the given button once it is up, noting what it showed.
void answerNextBox(const GuiMessageService& service, QMessageBox::StandardButton button, SeenBox& seen)
{
    // Has no parent, so it frees itself once it has answered; deleteLater() is needed because its
    // own signal is still being delivered. The service and `seen` are held by reference and must
    // outlive the box.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &service, button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read before the click, which closes the box and ends the showing state.
        seen = {box->text(), box->windowTitle(), service.isShowing()};
        box->button(button)->click();
        poll->stop();
        poll->deleteLater();
    });
    poll->start(5);
}

TEST(GuiMessageService, DisplayTextDropsOnlyTrailingBlanksAndLineBreaks)
{
    struct Case { const char16_t* text; const char16_t* shown; };
    const Case cases[] = {
        {u"留言内容不能为空！      \n\r\n\r", u"留言内容不能为空！"},
        {u"确定要清空留言板？   \n\r\n\r", u"确定要清空留言板？"},
        {u"  前导空格保留", u"  前导空格保留"},
        {u"第一行\n\r第二行 \t", u"第一行\n\r第二行"},
        {u" \n\r", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageDisplayText(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown));
}

TEST(GuiMessageService, BoxesShowTheTrimmedTextAndAnswerSixOrSeven)
{
    GuiMessageService service(QStringLiteral("客房管理"));
    SeenBox seen;

    // Armed before the call, because info() returns only when the box has been answered.
    answerNextBox(service, QMessageBox::Ok, seen);
    service.info(QStringLiteral("留言内容不能为空！      \n\r\n\r"));
    EXPECT_EQ(seen.text, QStringLiteral("留言内容不能为空！"));
    EXPECT_EQ(seen.title, QStringLiteral("客房管理"));
    EXPECT_TRUE(seen.showing);
    EXPECT_FALSE(service.isShowing());

    answerNextBox(service, QMessageBox::Yes, seen);
    // Yes comes back as 6 and No as 7, not as Qt's own button values.
    EXPECT_EQ(service.question(QStringLiteral("确定要清空留言板？   \n\r\n\r")), 6);
    EXPECT_TRUE(seen.showing);
    answerNextBox(service, QMessageBox::No, seen);
    EXPECT_EQ(service.question(QStringLiteral("确定要清空留言板？   \n\r\n\r")), 7);
    EXPECT_FALSE(service.isShowing());
}

TEST(GuiMessageService, PlainBoxHasNoIconAndOneOkButton)
{
    GuiMessageService service(QStringLiteral("客房管理"));
    // Starts as something other than the expected NoIcon, so the check below fails if the box was
    // never read.
    QMessageBox::Icon icon = QMessageBox::Information;
    qsizetype buttons = 0;
    QString text;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &icon, &buttons, &text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        icon = box->icon();
        buttons = box->buttons().size();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
        poll->stop();
        poll->deleteLater();
    });
    poll->start(5);
    service.plain(QStringLiteral("赔偿金额不能为负值！\n\r\n\r"));
    EXPECT_EQ(text, QStringLiteral("赔偿金额不能为负值！"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

}  // namespace
