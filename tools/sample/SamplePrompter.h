#pragma once

#include "platform/ui/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sample {

/** The prompter while the sample is made, where nobody is there to answer: every box is
 *  recorded; a question is answered Yes (or OK), a Retry/Cancel box Cancel, so that nothing
 *  waits for ever. Information boxes are the program telling that a step went well; any other
 *  box (plain, warning, error) is a step that went wrong, and unexpected() lists them. Installs
 *  itself while it lives and puts the prompter it replaced back afterwards. */
class SamplePrompter final : public ui::Prompter {
public:
    SamplePrompter();
    ~SamplePrompter() override;
    SamplePrompter(const SamplePrompter&) = delete;
    SamplePrompter& operator=(const SamplePrompter&) = delete;

    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons,
        Answer defaultAnswer, QWidget* parent) override;

    /** Every box's text, in order. */
    const QStringList& texts() const { return m_texts; }
    /** The texts of the boxes that told of a failure, in order. */
    const QStringList& unexpected() const { return m_unexpected; }
    /** Forgets what was recorded. */
    void clear();

private:
    ui::Prompter* m_replaced;
    QStringList m_texts;
    QStringList m_unexpected;
};

} // namespace sample
