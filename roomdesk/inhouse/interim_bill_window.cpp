/*
 * Shows the open stays as tiles, prices the selected one on request and keeps the result in m_last
 * for the printout. The selection lives in two places, the tile view's current index and the
 * BoardView's current row; the handler in the constructor carries it from the first to the second,
 * and compute and print read it from the BoardView through currentStay. compute sets m_last and
 * the total label together or empties both. print lays out m_last when it belongs to the selected
 * stay and runs compute first otherwise. showLogic empties both before it rereads the stays.
 */
#include "roomdesk/inhouse/interim_bill_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/date_time_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Shared by the view, its delegate and the fixed list size in the constructor, which have to agree
// for the tiles to fit their grid.
const QSize kTileSize(84, 94);
constexpr int kTileColumns = 7;
constexpr int kTileRows = 4;

// The total is shown in the blanks of the sentence.
const QString kSentenceStart = QStringLiteral("选中客人至目前共消费：");
// Reserves the width that buildSentence gives to the total label; fewer blanks leave less room for
// the figure.
const QString kSentenceGap = QString(61, QLatin1Char(' '));
const QString kSentenceEnd = QStringLiteral("元，详细费用查询请打印预结单。");

}  // namespace

InterimBillWindow::InterimBillWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(InterimBillText::windowTitle);

    m_stays = new BoardView(services.db.main(), stayTilesView(), {}, this);
    m_stayTiles = tileView(this, "stayTiles", kTileSize);
    m_stayTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"), QString(),
         {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_stayTiles));
    m_stayTiles->setModel(m_stays);
    // Seven tiles a row whether or not the list scrolls.
    m_stayTiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int frame = 2 * m_stayTiles->frameWidth();
    // Seven tiles take 7 × 84 = 588 pixels and four rows 4 × 94 = 376; the frame, the scroll bar
    // and two spare pixels come on top, because they lie outside the tiles' own area.
    m_stayTiles->setFixedSize(kTileColumns * kTileSize.width() + frame +
                                  m_stayTiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2,
                              kTileRows * kTileSize.height() + frame + 2);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one. The row comparison ends the round trip when showLogic has
    // already set the BoardView's row and then moves the view to it.
    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_stays->currentRow())
                    m_stays->setCurrentRow(current.row());
            });

    auto* listPanel = named(new QGroupBox(QStringLiteral("在住客人列表"), this), "stayPanel");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->addWidget(m_stayTiles);

    auto* buttons = new QVBoxLayout;
    for (const RowButton& b :
         {RowButton{"computeButton", QStringLiteral("               预结账单    &Y"), [this] { compute(); }},
          RowButton{"printButton", QStringLiteral("                打印预结单    &P"), [this] { print(); }},
          RowButton{"returnButton", QStringLiteral("                返回主界面    &C"), [this] { host().close(*this); }}}) {
        QPushButton* button = rowButton(this, b);
        button->setMinimumHeight(40);
        buttons->addWidget(button);
        // Takes the first button built, so the compute entry has to stay first in the list above:
        // showLogic gives this button the focus.
        if (!m_computeButton)
            m_computeButton = button;
    }
    buttons->addStretch();

    auto* upper = new QHBoxLayout;
    upper->addWidget(listPanel);
    upper->addLayout(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addWidget(buildSentence());
    setFixedSize(880, 470);
}

// Builds the sentence as one label and lays the total over its blanks as a child label. The child
// starts where kSentenceStart ends and is as wide as kSentenceGap, both measured here with the
// sentence's font, so another font would have to be set before the measuring.
QWidget* InterimBillWindow::buildSentence()
{
    auto* sentence = named(new QLabel(kSentenceStart + kSentenceGap + kSentenceEnd, this), "sentenceLabel");
    sentence->setContentsMargins(0, 0, 0, 0);
    m_total = named(new QLabel(sentence), "totalLabel");
    m_total->setAlignment(Qt::AlignCenter);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    const QFontMetrics metrics(sentence->font());
    m_total->setGeometry(metrics.horizontalAdvance(kSentenceStart), 0, metrics.horizontalAdvance(kSentenceGap),
                         metrics.height() + 4);
    sentence->setMinimumHeight(metrics.height() + 4);
    return sentence;
}

std::optional<qint64> InterimBillWindow::currentStay() const
{
    return m_stays->currentNumber();
}

QString InterimBillWindow::totalText() const
{
    return m_total->text();
}

void InterimBillWindow::showLogic()
{
    // A new opening prices at a new desk time: nothing of the last one is printed.
    m_last.reset();
    m_total->clear();
    // A failed reread is reported but does not end the opening; the selection below works with
    // whatever rows the model then holds.
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, QStringLiteral("interim bill stays"), error);
    const std::optional<qint64> boardStay = m_services.board.currentStay();
    const int row = boardStay ? m_stays->locate(QStringLiteral("业务单编号"), *boardStay) : -1;
    // Falls back to the first stay when the board has no current stay or its stay is not among the
    // tiles (row -1).
    m_stays->setCurrentRow(row >= 0 ? row : 0);
    if (m_stays->currentRow() >= 0)
        m_stayTiles->setCurrentIndex(m_stays->index(m_stays->currentRow(), 0));
    m_computeButton->setFocus();
}

bool InterimBillWindow::compute()
{
    const std::optional<qint64> stay = currentStay();
    if (!stay)
        return false;
    const Result<InterimBillComputation> done =
        computeInterimBill(m_services.db.main(), *stay, m_services.session.deskClock().text(),
                           DateTimeText::format(m_services.clock.now()), m_services.messages);
    // computeInterimBill has shown its text by now. Dropping the old result keeps print from using
    // lines that predate the failure.
    if (!done.ok()) {
        m_last.reset();
        m_total->clear();
        return false;
    }
    m_last = done.value;
    m_total->setText(m_last->totalText());
    return true;
}

// Past the check on m_last a result of the selected stay exists, either kept or just computed,
// which is what allows *m_last below. With stay 12 computed and 15 selected, compute runs for 15;
// with 12 still selected, its lines are printed as they were computed.
void InterimBillWindow::print()
{
    const std::optional<qint64> stay = currentStay();
    if (!stay)
        return;
    // Another stay selected since the last computation: its own lines, never the last stay's.
    if ((!m_last || m_last->stayNumber != *stay) && !compute())
        return;
    // The print time is read now, while the lines keep the times of their computation, so the two
    // can differ on the page.
    const InterimBill bill = interimBillLayout(*m_last, m_services.session.hotelHeader, m_services.clock.now());
    // The desk sees a fixed text and the log gets the cause. m_last survives the failure, so
    // another try prints the same lines.
    if (const Result<int> printed = m_services.slipPrinter.print(bill, 1); !printed.ok()) {
        qWarning().noquote() << "interim bill print:" << printed.error;
        m_services.messages.info(kSlipPrintFailureText);
    }
}

// Gets the keys that the focused child has not used up. The main Return key and the keypad's Enter
// have separate codes in Qt, hence both are tested.
void InterimBillWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        compute();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
