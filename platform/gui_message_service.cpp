#include "platform/gui_message_service.h"

#include <QMessageBox>

namespace {

class OpenBox {
public:
    explicit OpenBox(int& open) : m_open(open) { ++m_open; }
    ~OpenBox() { --m_open; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

private:
    int& m_open;
};

}  // namespace

GuiMessageService::GuiMessageService(QString title) : m_title(std::move(title)) {}

void GuiMessageService::info(const QString& text)
{
    QMessageBox box(QMessageBox::Information, m_title, messageDisplayText(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    OpenBox open(m_open);
    box.exec();
}

MessageService::Answer GuiMessageService::question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, m_title, messageDisplayText(text),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    OpenBox open(m_open);
    return box.exec() == QMessageBox::Yes ? Yes : No;
}

QString messageDisplayText(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            break;
        --end;
    }
    return text.left(end);
}
