/*
 * Carries one row from opening to storing or discarding, on a table cursor that belongs to the
 * window. A subclass constructor builds the pages and calls finishCreate(); startNew() or
 * openRow() then picks the row, and the table's signals keep the caption current. OK and a Yes at
 * the closing question both run store() and then repositionList(), while Cancel and No cancel the
 * table's edit. The two buttons deal with the edit before they call close(), so closeEvent() asks
 * only when an edit is still open.
 */
#include "pantrio/browse/EditForm.h"

#include "pantrio/browse/ListForm.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int WidestBoxCharacters = 50; // longer text fields scroll within a box this wide
constexpr int TextMargin = 2; // the line edit's own inner margin, each side

// One map for all edit windows, keyed by the class name from the meta object. Another window of
// the same class overwrites the entry, and a subclass without Q_OBJECT would share the entry of
// its base.
QHash<QByteArray, QSize>& createdSizes()
{
    static QHash<QByteArray, QSize> sizes;
    return sizes;
}
} // namespace

// Without an owner the application becomes the parent, so one of the two must exist. Qt::Window
// keeps the screen a window of its own although it has a parent.
EditForm::EditForm(db::Database& db, const QString& tableName, QWidget* owner)
    : QWidget(owner ? owner : ui::Application::instance(), Qt::Window)
    , m_db(db)
{
    Q_ASSERT(parentWidget());
    // An accepted close destroys the screen, so a caller must not keep a plain pointer to it
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_table.reset(new db::Table(db, tableName));
    m_table->setObjectName(QStringLiteral("tbl") + tableName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(m_pages, 1);
    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("pnlBottom"));
    m_bottomPanel->installEventFilter(this);
    auto* bottom = new QHBoxLayout(m_bottomPanel);
    bottom->addStretch(1);
    m_btnOK = new QPushButton(tr("&OK"), m_bottomPanel);
    m_btnCancel = new QPushButton(tr("&Cancel"), m_bottomPanel);
    m_btnOK->setAutoDefault(true);
    m_btnCancel->setAutoDefault(true);
    bottom->addWidget(m_btnOK);
    bottom->addWidget(m_btnCancel);
    layout->addWidget(m_bottomPanel);
    connect(m_btnOK, &QPushButton::clicked, this, &EditForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &EditForm::btnCancelClick);

    new ui::EnterAsTab(this);

    // All three signals go through the virtual updateCaption(), so a subclass's override runs as
    // well. Signals that arrive before the table is active or the name field is set change nothing
    // in the version here.
    connect(m_table.get(), &db::Dataset::fieldChanged, this, &EditForm::updateCaption);
    connect(m_table.get(), &db::Dataset::stateChanged, this, &EditForm::updateCaption);
    connect(m_table.get(), &db::Dataset::currentRowChanged, this, &EditForm::updateCaption);
}

EditForm::~EditForm() = default;

void EditForm::setHelpTopic(int topic)
{
    m_helpTopic = topic;
    ui::Application::setHelpTopic(this, topic);
}

void EditForm::setDuplicateMessage(const QString& message, QWidget* numberControl)
{
    m_duplicateMessage = message;
    m_numberControl = numberControl;
}

QFormLayout* EditForm::addPage(const QString& title)
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_pages->addTab(page, title);
    return form;
}

QPlainTextEdit* EditForm::addNotesPage()
{
    QFormLayout* notes = addPage(tr("Notes"));
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memoNotes"));
    notes->addRow(memo);
    new ui::MemoLink(memo, *m_table, QStringLiteral("Notes"));
    return memo;
}

// The order matters: sizeBoxesToFields() needs the field types and sizes of the open table,
// adjustSize() needs the minimum widths set there, and the font scaling works on the size that
// results.
void EditForm::finishCreate()
{
    if (!m_table->isActive())
        m_table->open();
    sizeBoxesToFields();
    orderBottomButtonsLast();
    adjustSize();
    if (ui::isScaled()) {
        resize(ui::scaledTrunc(width()), ui::scaledTrunc(height()));
        // Tabs size themselves to their (scaled) captions; a minimum keeps narrow ones usable.
        m_pages->tabBar()->setMinimumWidth(ui::scaledTrunc(m_pages->tabBar()->sizeHint().width()));
    }
    // Inside a constructor metaObject() is that of the class being constructed. Called from an
    // intermediate base class, this would file the size under that class's name, and createdSize()
    // would later look under the final one and find nothing.
    createdSizes().insert(metaObject()->className(), size());
}

void EditForm::sizeBoxesToFields()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (edit->maximumWidth() < QWIDGETSIZE_MAX)
            continue; // a box sized on purpose (periods, years)
        // The link is looked for among the edit's direct children. An edit without one, or on a
        // field that is not text, keeps its width.
        const auto* link = edit->findChild<ui::FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
        const db::Field* field = link ? link->field() : nullptr;
        if (!field || field->type() != db::FieldType::String || field->size() <= 0)
            continue;
        // A field of 80 characters counts as 50: at an average of 7 pixels that is 350 pixels of
        // text, to which the style adds its frame and the line below 4 more. A field of 10
        // characters gets 70 pixels before the same additions.
        const int chars = qMin(field->size(), WidestBoxCharacters);
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QSize text(
            edit->fontMetrics().averageCharWidth() * chars, edit->fontMetrics().height());
        const int width
            = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width()
            + 2 * TextMargin;
        edit->setMinimumWidth(qMax(edit->minimumWidth(), width));
    }
}

void EditForm::orderBottomButtonsLast()
{
    // The bottom panel's buttons were made before the pages' fields; Tab reaches them after
    // the fields, in the order they stand (OK, Cancel, then any others).
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_bottomPanel->layout()->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(m_bottomPanel->layout()->itemAt(i)->widget()))
            buttons.append(b);
    for (QPushButton* b : buttons) {
        // The focus chain is a ring, so the widget before the window itself is the last one in Tab
        // order. Each pass moves one button to that place, and the next button then goes behind
        // it.
        QWidget* last = previousInFocusChain();
        if (last != b)
            QWidget::setTabOrder(last, b);
    }
}

QSize EditForm::createdSize() const { return createdSizes().value(metaObject()->className()); }

void EditForm::restoreCreatedSize()
{
    // A class with no recorded size yields an invalid QSize, which counts as empty and leaves the
    // window as it is.
    const QSize s = createdSize();
    if (!s.isEmpty())
        resize(s);
}

void EditForm::startNew()
{
    m_table->append();
    updateCaption();
}

void EditForm::openRow(const QVariant& key)
{
    if (!m_table->locate(m_keyField, key))
        throw ui::UserError(tr("Record not found"));
    updateCaption();
}

// Typed text that a link has not yet written does not show in the table's own modified flag, so
// both are asked. Outside an edit the answer is false whatever the controls hold.
bool EditForm::hasChanges() const
{
    return m_table->isEditing()
        && (m_table->isModified() || ui::FieldLink::hasPendingChanges(*m_table));
}

void EditForm::updateCaption()
{
    if (!m_table->isActive() || m_nameField.isEmpty())
        return;
    // An existing row with an empty name gets the new-row caption only under WithoutName; under
    // NewRowWithoutName its caption is empty.
    const QString name = m_table->field(m_nameField).asString();
    const bool newRow = m_table->state() == db::Dataset::State::Insert
        || m_newCaptionWhen == NewCaptionWhen::WithoutName;
    setWindowTitle(newRow && name.isEmpty() ? m_newCaption : name);
}

void EditForm::store()
{
    // Pending control values must reach the record before post(), or the row would be stored
    // without them.
    ui::FieldLink::updateRecord(*m_table);
    try {
        m_table->post();
    } catch (const db::EngineError& e) {
        // Only a key violation with a configured message is translated; any other engine error
        // passes on unchanged. Either way the exception skips the caller's remaining steps, so the
        // list is not moved.
        if (e.code() == db::KeyViolation && !m_duplicateMessage.isEmpty())
            throw ui::UserError(m_duplicateMessage, m_numberControl);
        throw;
    }
    m_table->flushBuffers();
}

void EditForm::repositionList(const QVariant& key)
{
    auto* app = ui::Application::instance();
    if (m_listFormName.isEmpty() || !app || key.isNull())
        return;
    try {
        if (auto* list = app->findForm<ListForm>(m_listFormName)) {
            if (list->table().isActive())
                list->table().refresh(); // shows the stored row in its place
            list->locateKey(m_keyField, key);
        }
    } catch (...) {
        // Best effort: a list that cannot show the row (filtered out, closed) stays as it is.
    }
}

void EditForm::btnOKClick()
{
    ui::guarded(this, [this] {
        if (m_table->isEditing()) {
            store();
            // The key is read after the post, so the list is moved to the key as stored.
            repositionList(m_table->field(m_keyField).value());
        }
        close();
    });
}

void EditForm::btnCancelClick()
{
    ui::guarded(this, [this] {
        // Painting is off before the cancel, so the controls do not visibly jump back to the old
        // values while the window closes.
        setUpdatesEnabled(false);
        if (m_table->isEditing())
            m_table->cancel();
        close();
    });
}

// Accepts at once when no edit is open, cancels an edit without changes, and asks about the rest.
void EditForm::closeEvent(QCloseEvent* event)
{
    if (!m_table->isActive() || !m_table->isEditing()) {
        event->accept();
        return;
    }
    if (!hasChanges()) {
        // An untouched new row is discarded; an untouched edit releases its lock.
        ui::guarded(this, [this] { m_table->cancel(); });
        event->accept();
        return;
    }
    auto* app = ui::Application::instance();
    const auto answer = ui::Prompter::current().ask(app ? app->title() : QString(),
        tr("Do you want to save changes?"), ui::Prompter::Icon::Question,
        ui::Prompter::Buttons::YesNoCancel, ui::Prompter::Answer::Yes, this);
    switch (answer) {
    case ui::Prompter::Answer::Yes: {
        // A refused store makes guarded() return false, and the ignored event then keeps the
        // window open so the user can correct the entry.
        const bool stored = ui::guarded(this, [this] {
            store();
            repositionList(m_table->field(m_keyField).value());
        });
        if (stored)
            event->accept();
        else
            event->ignore();
        break;
    }
    case ui::Prompter::Answer::No:
        setUpdatesEnabled(false);
        ui::guarded(this, [this] { m_table->cancel(); });
        event->accept();
        break;
    default:
        // The window stays in use after this answer, so painting has to be on.
        setUpdatesEnabled(true);
        event->ignore();
        break;
    }
}

void EditForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; they must not move the user back to the first page and field.
    if (event->spontaneous())
        return;
    m_pages->setCurrentIndex(0);
    applyReadOnlyToggles();
    if (QWidget* first = firstField())
        first->setFocus(Qt::OtherFocusReason);
}

bool EditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bottomPanel && event->type() == QEvent::MouseButtonDblClick)
        restoreCreatedSize();
    return QWidget::eventFilter(watched, event);
}

void EditForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (auto* app = ui::Application::instance())
            app->showHelp(m_helpTopic);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the way of the close box and so may ask about changes, whereas the Cancel
        // button discards them without a question.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
