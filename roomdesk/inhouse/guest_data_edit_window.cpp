/*
 * Shows the stays in house as tiles and edits the guest data of the current one. The model in
 * m_stays holds the current stay; a move in the tile view goes through stayChosen to load and
 * showEntries, and save collects the fields with entries() and passes them to saveStayGuestData.
 * Both sides have to agree on the current row, so code that moves it sets the model first and the
 * tile view second. While m_placing is true the tile view's signal is ignored, which keeps such
 * moves from loading the entries a second time or over typed text.
 */
#include "roomdesk/inhouse/guest_data_edit_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "roomdesk/checkin/check_in_form.h"
#include "roomdesk/core/stay_views.h"
#include "roomdesk/desk/board_item_delegate.h"
#include "roomdesk/desk/board_pictures.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "schema/database.h"
#include "schema/vocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared by the view and its delegate, and the base of the view's fixed size: 7 * 84 + 8 = 596
// wide and 2 * 94 + 8 = 196 high, which fits the 640 by 470 window.
const QSize kTileSize(84, 94);

}  // namespace

GuestDataEditWindow::GuestDataEditWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(GuestDataText::windowTitle);
    m_stays = new BoardView(services.db.main(), stayTilesView(), {}, this);
    m_stayTiles = tileView(this, "stayTiles", kTileSize);
    // The tile view does not own its delegate, so it is made the delegate's parent.
    m_stayTiles->setItemDelegate(new BoardItemDelegate(
        {kTileSize, boardPicture(BoardPicture::Guest), QStringLiteral("客人姓名"), QStringLiteral("业务单编号"), QString(),
         {QStringLiteral("客人图1"), QStringLiteral("客人图2")}},
        m_stayTiles));
    m_stayTiles->setModel(m_stays);
    // Seven tiles a row, two rows in view.
    m_stayTiles->setFixedSize(7 * kTileSize.width() + 8, 2 * kTileSize.height() + 8);
    // Has to come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the wrong one.
    connect(m_stayTiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_placing)
                    stayChosen(current.row());
            });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stayTiles, 0, Qt::AlignHCenter);
    layout->addWidget(buildEntries());
    layout->addLayout(buttonRow(this, {{"saveButton", QStringLiteral(" 确定修改 "), [this] { save(); }},
                                       {"cancelButton", QStringLiteral(" 取消返回 "), [this] { host().close(*this); }}}));
    setFixedSize(640, 470);
}

QWidget* GuestDataEditWindow::buildEntries()
{
    auto* panel = named(new QGroupBox(this), "entryPanel");
    m_name = lineEdit(panel, "nameEdit");
    m_documentKind = lineEdit(panel, "documentKindEdit");
    m_documentNumber = lineEdit(panel, "documentNumberEdit");
    // The two buttons exclude each other because they share one parent widget; under different
    // parents both could be checked.
    m_male = named(new QRadioButton(GuestDataText::male, panel), "maleButton");
    m_female = named(new QRadioButton(GuestDataText::female, panel), "femaleButton");
    m_nativePlace = editableChoiceBox(panel, "nativePlaceBox", CheckInLists::nativePlaces);
    // Typed too: a stored kind outside the two shows and saves as it is.
    m_guestKind = editableChoiceBox(panel, "guestKindBox", {GuestKind::individual, GuestKind::group});
    m_nativePlace->setMinimumWidth(150);
    m_guestKind->setMinimumWidth(150);
    m_address = lineEdit(panel, "addressEdit");
    m_remark = lineEdit(panel, "remarkEdit");

    auto* sex = new QHBoxLayout;
    sex->addWidget(m_male);
    sex->addWidget(m_female);
    sex->addStretch();
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("姓    名："), m_name);
    left->addRow(QStringLiteral("证件类型："), m_documentKind);
    left->addRow(QStringLiteral("证件号码："), m_documentNumber);
    left->addRow(QStringLiteral("性    别："), sex);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("籍    贯："), m_nativePlace);
    right->addRow(QStringLiteral("性    质："), m_guestKind);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("地    址："), m_address);
    form->addRow(QStringLiteral("备    注："), m_remark);
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(columns);
    layout->addLayout(form);
    return panel;
}

std::optional<qint64> GuestDataEditWindow::currentStay() const
{
    return m_stays->currentNumber();
}

void GuestDataEditWindow::showLogic()
{
    // Raised until the tile is placed. Otherwise currentChanged would start a StayChange load just
    // before the Opening load below, with a second read and possibly a second error message.
    m_placing = true;
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guest data stays", error);
    // The board's current stay and its current room.
    const std::optional<qint64> boardStay = m_services.board.currentStay();
    // -1 stands both for a board without a current stay and for a stay not among the tiles; the
    // first tile is taken then.
    const int row = boardStay ? m_stays->locate(QStringLiteral("业务单编号"), *boardStay) : -1;
    m_stays->setCurrentRow(row >= 0 ? row : 0);
    // With no stays at all the current row is negative and there is no tile to select.
    if (m_stays->currentRow() >= 0)
        m_stayTiles->setCurrentIndex(m_stays->index(m_stays->currentRow(), 0));
    m_placing = false;
    // The board's room belongs to the board's stay, so it is passed on only if that stay was
    // found. In the fallback to the first tile the room is left empty.
    load(row >= 0 ? m_services.board.currentStayRoom() : QString(), GuestDataLoad::Opening);
    m_name->setFocus();
}

void GuestDataEditWindow::stayChosen(int row)
{
    // The model must move before load, which asks currentStay() for the stay to read. If it
    // already stands on this row, only the entries are read.
    if (row != m_stays->currentRow())
        m_stays->setCurrentRow(row);
    // Another stay: its first room row stands for K.
    load(QString(), GuestDataLoad::StayChange);
}

// The fields are refilled on every path, so they do not keep the data of the previous stay:
// without a current stay, or when its row is gone, they are shown blank.
void GuestDataEditWindow::load(const QString& roomNumber, GuestDataLoad how)
{
    const std::optional<qint64> stay = currentStay();
    if (!stay) {
        showEntries({});
        return;
    }
    const auto loaded = loadStayGuestData(m_services.db.main(), *stay, roomNumber, how);
    if (!loaded.ok())
        reportDatabaseFailure(m_services.messages, "guest data entries", loaded.error);
    showEntries(loaded.value.value_or(StayGuestData{}));
}

// Blank data checks the female button, because its sex differs from the male text; one of the two
// is set after each call.
void GuestDataEditWindow::showEntries(const StayGuestData& d)
{
    m_name->setText(d.guestName);
    m_nativePlace->setEditText(d.nativePlace);
    m_documentKind->setText(d.documentKind);
    m_documentNumber->setText(d.documentNumber);
    (d.sex == GuestDataText::male ? m_male : m_female)->setChecked(true);
    m_guestKind->setEditText(d.guestKind);
    m_address->setText(d.address);
    m_remark->setText(d.remark);
}

StayGuestData GuestDataEditWindow::entries() const
{
    // Filled by position in the field order of StayGuestData. All eight are strings, so two
    // swapped lines would still compile and save into the wrong columns.
    return {m_name->text(),
            m_nativePlace->currentText(),
            m_guestKind->currentText(),
            m_male->isChecked() ? GuestDataText::male : GuestDataText::female,
            m_documentKind->text(),
            m_documentNumber->text(),
            m_address->text(),
            m_remark->text()};
}

void GuestDataEditWindow::save()
{
    const std::optional<qint64> stay = currentStay();
    if (!stay)
        return;
    // The messages come from saveStayGuestData itself. After a failure the typed entries stay,
    // ready for another try.
    const GuestDataSaveResult result = saveStayGuestData(m_services.db.main(), *stay, entries(), m_services.messages);
    if (result.outcome != GuestDataSaveOutcome::Committed)
        return;
    // The callback is optional, so it is tested before the call. It runs only after a commit, when
    // the board would otherwise show the old data.
    if (m_services.rereadBoard)
        m_services.rereadBoard();
    // The tiles show the new name; the current stay stays by its number.
    m_placing = true;
    if (const QString error = m_stays->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guest data stays", error);
    // Puts the tile view back on the model's current row after the reread. The entries are not
    // loaded again, as they already hold what was saved.
    if (m_stays->currentRow() >= 0)
        m_stayTiles->setCurrentIndex(m_stays->index(m_stays->currentRow(), 0));
    m_placing = false;
}

void GuestDataEditWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes through the host like the cancel button and is not passed on to the base
    // class.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
