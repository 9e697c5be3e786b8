/*
 * Puts the program's questions on screen and turns the clicked button into an answer. The
 * convenience forms each fix an icon, a button set and a default, then call the virtual ask(), so
 * whichever prompter is installed handles them. The GUI prompter maps the answer type to
 * QMessageBox buttons on the way in and back on the way out. One file-wide pointer decides which
 * prompter current() hands out, with the GUI one as the fallback.
 */
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

    /** The prompter of a running program: QMessageBox with the application's title. */
    class GuiPrompter final : public Prompter {
    public:
        Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
            Answer defaultAnswer, QWidget* parent) override
        {
            // With no parent given, the active window takes that role; if that is null too, the
            // box is a top-level window of its own.
            QMessageBox box(parent ? parent : QApplication::activeWindow());
            box.setWindowTitle(
                caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
            // Messages are plain text: a value quoted in one (a typed number, a line of a
            // file) must never be read as markup.
            box.setTextFormat(Qt::PlainText);
            // The pair must go before the lone carriage return: "a\r\nb\rc" becomes "a\nb\nc",
            // whereas the other order would turn the pair into two line breaks. The replacing
            // works on a copy because text is const.
            box.setText(QString(text)
                            .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                            .replace(QLatin1Char('\r'), QLatin1Char('\n')));
            switch (icon) {
            case Icon::None:
                box.setIcon(QMessageBox::NoIcon);
                break;
            case Icon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case Icon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case Icon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case Icon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            }
            QMessageBox::StandardButtons set;
            switch (buttons) {
            case Buttons::Ok:
                set = QMessageBox::Ok;
                break;
            case Buttons::OkCancel:
                set = QMessageBox::Ok | QMessageBox::Cancel;
                break;
            case Buttons::YesNo:
                set = QMessageBox::Yes | QMessageBox::No;
                break;
            case Buttons::YesNoCancel:
                set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
            case Buttons::RetryCancel:
                set = QMessageBox::Retry | QMessageBox::Cancel;
                break;
            case Buttons::AbortRetryIgnore:
                set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
                break;
            }
            box.setStandardButtons(set);
            // Must follow setStandardButtons(), since a default can only be a button the box
            // already holds.
            box.setDefaultButton(toButton(defaultAnswer));
            // button() gives null for a button outside the set, so captions apply only to a box
            // that has Yes or No. New text leaves the button's standard identity alone, so the
            // answer is still found by it.
            if (!m_yesText.isEmpty() && box.button(QMessageBox::Yes))
                box.button(QMessageBox::Yes)->setText(m_yesText);
            if (!m_noText.isEmpty() && box.button(QMessageBox::No))
                box.button(QMessageBox::No)->setText(m_noText);
            box.exec();
            return fromButton(box.standardButton(box.clickedButton()), buttons);
        }

        // ask() has no parameter for captions, so they travel through the two members. They are
        // cleared once the box has closed; otherwise the next Yes/No box would show them too.
        Answer chooseYesNoCancel(const QString& text, const QString& yesText,
            const QString& noText, QWidget* parent) override
        {
            m_yesText = yesText;
            m_noText = noText;
            const Answer a = ask(
                QString(), text, Icon::Question, Buttons::YesNoCancel, Answer::Yes, parent);
            m_yesText.clear();
            m_noText.clear();
            return a;
        }

    private:
        QString m_yesText; // the captions of the next box's Yes and No, when set
        QString m_noText;

        static QMessageBox::StandardButton toButton(Answer a)
        {
            switch (a) {
            case Answer::Ok:
                return QMessageBox::Ok;
            case Answer::Cancel:
                return QMessageBox::Cancel;
            case Answer::Yes:
                return QMessageBox::Yes;
            case Answer::No:
                return QMessageBox::No;
            case Answer::Retry:
                return QMessageBox::Retry;
            case Answer::Abort:
                return QMessageBox::Abort;
            case Answer::Ignore:
                return QMessageBox::Ignore;
            }
            return QMessageBox::NoButton;
        }
        // The button set matters only when no known button comes back: standardButton() then
        // yields NoButton, and the set picks the answer, for example No for YesNo.
        static Answer fromButton(QMessageBox::StandardButton b, Buttons buttons)
        {
            switch (b) {
            case QMessageBox::Ok:
                return Answer::Ok;
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            case QMessageBox::Retry:
                return Answer::Retry;
            case QMessageBox::Abort:
                return Answer::Abort;
            case QMessageBox::Ignore:
                return Answer::Ignore;
            case QMessageBox::Cancel:
                return Answer::Cancel;
            default:
                // Closed by Escape or the close box: the box's "no" answer.
                switch (buttons) {
                case Buttons::Ok:
                    return Answer::Ok;
                case Buttons::YesNo:
                    return Answer::No;
                case Buttons::AbortRetryIgnore:
                    return Answer::Abort;
                default:
                    return Answer::Cancel;
                }
            }
        }
    };

    // Not owned; null means the GUI prompter answers.
    Prompter* g_installed = nullptr;

} // namespace

// The GUI prompter is built on the first call and kept. The pointer is read on each call, so a
// reference held across install() still names the earlier prompter.
Prompter& Prompter::current()
{
    static GuiPrompter gui;
    return g_installed ? *g_installed : gui;
}

// The previous prompter is not remembered, so null leads back to the GUI one and not to an earlier
// install. An installed object must be uninstalled before it is destroyed, as ScriptedPrompter
// does in its destructor.
void Prompter::install(Prompter* p) { g_installed = p; }

// For prompters that implement only ask(): the captions are dropped, but Yes still stands for the
// first choice and No for the second.
Prompter::Answer Prompter::chooseYesNoCancel(
    const QString& text, const QString&, const QString&, QWidget* parent)
{
    return ask(QString(), text, Icon::Question, Buttons::YesNoCancel, Answer::Yes, parent);
}

void Prompter::message(const QString& text, QWidget* parent)
{
    ask(QString(), text, Icon::None, Buttons::Ok, Answer::Ok, parent);
}

void Prompter::information(const QString& text, QWidget* parent)
{
    ask(QString(), text, Icon::Information, Buttons::Ok, Answer::Ok, parent);
}

void Prompter::warning(const QString& text, QWidget* parent)
{
    ask(QString(), text, Icon::Warning, Buttons::Ok, Answer::Ok, parent);
}

void Prompter::error(const QString& text, QWidget* parent)
{
    ask(QString(), text, Icon::Error, Buttons::Ok, Answer::Ok, parent);
}

// Cancel, Escape and the close box all give false.
bool Prompter::confirmOkCancel(const QString& text, QWidget* parent)
{
    return ask(QString(), text, Icon::Question, Buttons::OkCancel, Answer::Ok, parent)
        == Answer::Ok;
}

Prompter::Answer Prompter::confirmYesNo(const QString& text, QWidget* parent)
{
    return ask(QString(), text, Icon::Question, Buttons::YesNo, Answer::Yes, parent);
}

Prompter::Answer Prompter::confirmYesNoCancel(const QString& text, QWidget* parent)
{
    return ask(QString(), text, Icon::Question, Buttons::YesNoCancel, Answer::Yes, parent);
}

// Retry is the default, so a ScriptedPrompter with an empty queue returns true here; a loop that
// repeats on true needs a queued Cancel to end.
bool Prompter::retryCancel(const QString& text, QWidget* parent)
{
    return ask(QString(), text, Icon::Warning, Buttons::RetryCancel, Answer::Retry, parent)
        == Answer::Retry;
}

} // namespace ui
