#pragma once

#include <QString>

class QWidget;

namespace ui {

/** Every message box and question of the program goes through the installed prompter: the
 *  GUI one shows QMessageBox; tests install ScriptedPrompter, which records each prompt and
 *  answers from a queue. */
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

    virtual ~Prompter() = default;

    /** The one primitive: caption (empty = the application's title), text, icon, buttons. */
    virtual Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
        Answer defaultAnswer, QWidget* parent)
        = 0;

    // Convenience forms, all through ask().
    void message(const QString& text, QWidget* parent = nullptr); // plain box, OK
    void information(const QString& text, QWidget* parent = nullptr);
    void warning(const QString& text, QWidget* parent = nullptr);
    void error(const QString& text, QWidget* parent = nullptr);
    bool confirmOkCancel(const QString& text, QWidget* parent = nullptr); // true on OK
    Answer confirmYesNo(const QString& text, QWidget* parent = nullptr);
    Answer confirmYesNoCancel(const QString& text, QWidget* parent = nullptr);
    bool retryCancel(const QString& text, QWidget* parent = nullptr); // true on Retry
    /** A question of three buttons whose first two say what they do ("Add to the counts
     *  already entered", "Replace them") and a Cancel: Yes for the first, No for the second,
     *  Cancel (also Escape). The default: the first. */
    virtual Answer chooseYesNoCancel(
        const QString& text, const QString& yesText, const QString& noText, QWidget* parent);

    /** The installed prompter (the GUI one unless a test installed another). */
    static Prompter& current();
    /** Installs p (not owned; null restores the GUI prompter). */
    static void install(Prompter* p);
};

} // namespace ui
