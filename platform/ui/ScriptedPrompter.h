#pragma once

#include "platform/ui/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

/** A prompter for tests: records every prompt and answers from a queue (or with the prompt's
 *  default answer when the queue is empty). Installs itself while it lives. */
class ScriptedPrompter final : public Prompter {
public:
    struct Prompt {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
        Answer answer; // the one given
        Answer defaultAnswer; // the box's own
        QStringList buttonTexts; // chooseYesNoCancel: the captions of its first two buttons
    };

    ScriptedPrompter() { Prompter::install(this); }
    ~ScriptedPrompter() override { Prompter::install(nullptr); }

    void queue(Answer a) { m_answers.append(a); }
    const QList<Prompt>& prompts() const { return m_prompts; }
    QStringList texts() const
    {
        QStringList t;
        for (const Prompt& p : m_prompts)
            t.append(p.text);
        return t;
    }
    QString lastText() const { return m_prompts.isEmpty() ? QString() : m_prompts.last().text; }
    void clear() { m_prompts.clear(); }

    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
        Answer defaultAnswer, QWidget*) override
    {
        const Answer a = m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
        m_prompts.append({ caption, text, icon, buttons, a, defaultAnswer, {} });
        return a;
    }
    Answer chooseYesNoCancel(
        const QString& text, const QString& yesText, const QString& noText, QWidget*) override
    {
        const Answer a = m_answers.isEmpty() ? Answer::Yes : m_answers.takeFirst();
        m_prompts.append({ QString(), text, Icon::Question, Buttons::YesNoCancel, a, Answer::Yes,
            { yesText, noText } });
        return a;
    }

private:
    QList<Answer> m_answers;
    QList<Prompt> m_prompts;
};

} // namespace ui
