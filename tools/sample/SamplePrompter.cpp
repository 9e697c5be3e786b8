/*
 * Answers message boxes in place of a user for as long as the object lives, keeping every text
 * and, separately, those that tell of trouble. Construction installs it and destruction puts the
 * former prompter back, so nested ones must end in reverse order and the former one must outlive
 * this.
 */
#include "tools/sample/SamplePrompter.h"

namespace sample {

SamplePrompter::SamplePrompter()
    : m_replaced(&ui::Prompter::current())
{
    ui::Prompter::install(this);
}

SamplePrompter::~SamplePrompter() { ui::Prompter::install(m_replaced); }

ui::Prompter::Answer SamplePrompter::ask(
    const QString&, const QString& text, Icon icon, Buttons buttons, Answer, QWidget*)
{
    // Recorded before the answer is chosen, so questions answered Yes or Ok appear here too,
    // though not among the unexpected texts.
    m_texts.append(text);
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::RetryCancel:
        // A table lock that cannot be had will not come free while nobody waits for it.
        m_unexpected.append(text);
        return Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        m_unexpected.append(text);
        return Answer::Abort;
    case Buttons::Ok:
        break;
    }
    // Only boxes with a lone Ok button get this far; with any icon but Information the text counts
    // as unexpected.
    if (icon != Icon::Information)
        m_unexpected.append(text);
    return Answer::Ok;
}

void SamplePrompter::clear()
{
    m_texts.clear();
    m_unexpected.clear();
}

} // namespace sample
