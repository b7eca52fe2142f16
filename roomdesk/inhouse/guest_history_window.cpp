/*
 * Lets the desk browse the guest master, with photo, marks and first-stay records following the
 * current guest. The model in m_guests holds that guest, and opening, searching, sorting and a
 * move in the grid all end in guestChanged(), which refills the dependent parts. The grid has a
 * selection of its own, so placeGridRow() brings it back to the model's row after a read or sort.
 * Saving the marks rereads the guests but leaves the fields alone, since they already show the
 * saved values.
 */
#include "roomdesk/inhouse/guest_history_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/grid_sort.h"
#include "platform/keyed_ledger_model.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/query_grid.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/inhouse/guest_history.h"
#include "schema/database.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Photos are scaled to fit inside this box with their proportions kept: 408 by 252 becomes 102 by
// 63.
const QSize kPhotoSize(102, 126);

}  // namespace

GuestHistoryWindow::GuestHistoryWindow(DeskServices& services, QWidget* parent)
    : DeskWindow(services.host, parent), m_services(services)
{
    setWindowTitle(GuestHistoryText::windowTitle);
    m_guests = new KeyedLedgerModel(services.db.main(), guestMasterView(), allGuests(), this);
    connect(m_guests, &KeyedLedgerModel::readFailed, this,
            [this](const QString& error) { reportDatabaseFailure(m_services.messages, "guests", error); });
    m_guestGrid = queryGrid(this, "guestGrid", *m_guests);
    // The sort can move the current guest to another row, so the grid is placed again before the
    // details are refreshed.
    installTitleClickSort(*m_guestGrid, services.session.sortAscending, [this](int, const SortChoice& choice) {
        if (const QString error = m_guests->sortBy(choice); !error.isEmpty())
            reportDatabaseFailure(m_services.messages, "guest sort", error);
        placeGridRow();
        guestChanged();
    });
    connect(m_guestGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // placeGridRow() raises this signal too. The row then equals the model's current
                // row, and returning here saves a second read of photo and records.
                if (!current.isValid() || current.row() == m_guests->currentRow())
                    return;
                m_guests->setCurrentRow(current.row());
                guestChanged();
            });
    // Starts on an empty name; guestChanged() supplies the real one once a guest is current.
    m_records = new BoardView(services.db.main(), firstStayRecordsView(), firstStayOf(QString()), this);
    m_recordGrid = queryGrid(this, "recordGrid", *m_records);

    auto* photoPanel = named(new QGroupBox(QStringLiteral("客 人 照 片"), this), "photoPanel");
    m_photo = named(new QLabel(photoPanel), "photoLabel");
    m_photo->setFixedSize(kPhotoSize);
    m_photo->setAlignment(Qt::AlignCenter);
    auto* photoLayout = new QVBoxLayout(photoPanel);
    photoLayout->addWidget(m_photo);
    photoLayout->addStretch();

    auto* upper = new QHBoxLayout;
    upper->addWidget(m_guestGrid, 1);
    upper->addWidget(photoPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 3);
    layout->addWidget(m_recordGrid, 2);
    layout->addWidget(buildMarks());
    setFixedSize(960, 640);
}

QWidget* GuestHistoryWindow::buildMarks()
{
    auto* panel = named(new QWidget(this), "markPanel");
    m_searchName = lineEdit(panel, "searchNameEdit");
    connect(m_searchName, &QLineEdit::returnPressed, this, &GuestHistoryWindow::search);
    m_category = editableChoiceBox(panel, "categoryBox", GuestHistoryText::categories);
    m_category->setMinimumWidth(110);
    m_habits = lineEdit(panel, "habitsEdit");
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入查询姓名：      "), panel));
    search->addWidget(m_searchName);
    // The local layout named search hides the method, hence this-> in the lambda.
    search->addLayout(buttonRow(panel, {{"searchButton", QStringLiteral("   查  询"), [this] { this->search(); }}}));
    search->addStretch();
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("客人类别标注：      "), panel));
    marks->addWidget(m_category);
    marks->addWidget(new QLabel(QStringLiteral("客人习惯喜好标注：      "), panel));
    marks->addWidget(m_habits, 1);
    marks->addLayout(buttonRow(panel, {{"saveButton", QStringLiteral("确  定"), [this] { saveMarks(); }},
                                       {"returnButton", QStringLiteral("  返回主界面"), [this] { host().close(*this); }}}));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(search);
    layout->addLayout(marks);
    return panel;
}

std::optional<qint64> GuestHistoryWindow::currentGuest() const
{
    const QVariant key = m_guests->currentKey();
    // An invalid key means that no guest is current, as with an empty list; callers must test for
    // it before they read or save.
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

void GuestHistoryWindow::showLogic()
{
    m_searchName->clear();
    showGuests(allGuests());
    m_searchName->setFocus();
}

void GuestHistoryWindow::closeLogic()
{
    // The next opening lists every guest again.
    if (const QString error = m_guests->refilter(allGuests()); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guests", error);
}

// The grid and the details are refreshed even after a failed read, so they follow whatever the
// model then holds.
void GuestHistoryWindow::showGuests(const QVariantList& filter)
{
    if (const QString error = m_guests->rereadOn(filter); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guests", error);
    placeGridRow();
    guestChanged();
}

void GuestHistoryWindow::placeGridRow()
{
    hideGridField(*m_guestGrid, QStringLiteral("rid"));
    // With no current row the selection is left alone; only the key column is hidden.
    if (m_guests->currentRow() >= 0)
        selectGridRow(*m_guestGrid, m_guests->currentRow());
}

// Without a guest the category falls back to GuestHistoryText::ordinary, the habits and photo are
// emptied and the records are looked up under an empty name. A guest whose stored category is NULL
// shows an empty category, not the ordinary one.
void GuestHistoryWindow::guestChanged()
{
    const std::optional<qint64> guest = currentGuest();
    const QString name = guest ? m_guests->currentValue(QStringLiteral("姓名")).toString() : QString();
    m_category->setEditText(guest ? m_guests->currentValue(QStringLiteral("类别")).toString() : GuestHistoryText::ordinary);
    m_habits->setText(guest ? m_guests->currentValue(QStringLiteral("习惯")).toString() : QString());

    QPixmap photo;
    if (guest) {
        const Result<QByteArray> bytes = guestPhoto(m_services.db.main(), *guest);
        if (!bytes.ok())
            reportDatabaseFailure(m_services.messages, "guest photo", bytes.error);
        // Bytes that are no picture show nothing.
        else if (!bytes.value.isEmpty())
            photo.loadFromData(bytes.value);
    }
    // A missing, unreadable or failed photo leaves the pixmap null. The label must be cleared
    // then, or the previous guest's picture would stay beside the new name.
    if (photo.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(photo.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The records are found by name, not by guest row, so two guests with the same name show the
    // same stay.
    if (const QString error = m_records->rereadOn(firstStayOf(name)); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guest stay records", error);
    hideGridField(*m_recordGrid, QStringLiteral("rid"));
}

void GuestHistoryWindow::search()
{
    const QString name = m_searchName->text();
    // The name is checked before the list is filtered, so an unknown name brings a message and the
    // full list instead of an empty grid. The text is compared as typed, with its spaces.
    const Result<bool> known = guestNameKnown(m_services.db.main(), name);
    if (!known.ok()) {
        reportDatabaseFailure(m_services.messages, "guest search", known.error);
        // After a failed check the list and the current guest stay as they are.
        return;
    }
    if (!known.value) {
        m_services.messages.info(GuestHistoryText::notFound);
        showGuests(allGuests());
        return;
    }
    showGuests(guestsNamed(name));
}

void GuestHistoryWindow::saveMarks()
{
    const std::optional<qint64> guest = currentGuest();
    if (!guest)
        return;
    // saveGuestMarks shows the result itself. On failure the typed marks stay in the fields and
    // the list is not read again.
    if (!saveGuestMarks(m_services.db.main(), *guest, m_category->currentText(), m_habits->text(), m_services.messages))
        return;
    // The grid shows the new marks; the guest stays current by its row key.
    if (const QString error = m_guests->reread(); !error.isEmpty())
        reportDatabaseFailure(m_services.messages, "guests", error);
    // guestChanged() is not called here: only the marks were changed, so photo and records need no
    // new read while the same guest stays current.
    placeGridRow();
}

void GuestHistoryWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape does the same as the return button and goes no further.
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    DeskWindow::keyPressEvent(event);
}
