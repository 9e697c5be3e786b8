/*
 * Checks the HTML help pages against the program they describe, by reading both the pages and the
 * C++ sources from disk and by driving the real forms. The helpers extract topic numbers, links
 * and string literals with regular expressions and a small scanner, and the tests compare these
 * with the page files. The form tests send F1 or trigger help entries, and the file address that
 * help opens is caught by openUrl into m_opened, which openedPage reads. initTestCase has to build
 * the sample database and open the data modules before a form is made, and init resets the shared
 * help settings.
 */
#include "host/HostSchema.h"
#include "pantrio/browse/ListForm.h"
#include "pantrio/main/HelpPages.h"
#include "pantrio/main/PantrioSystemForm.h"
#include "pantrio/main/Startup.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/HostIni.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>
#include <array>
#include <map>

namespace {

// The source path is fixed at compile time, yet the files are read at run time, so the source tree
// has to be present where the tests run.
const QString SourceDir = QStringLiteral(PANTRIO_SOURCE_DIR);
const QString HelpRoot = SourceDir + QStringLiteral("/help");
const QString PagesDir = HelpRoot + QStringLiteral("/Qorm");

// A file that cannot be opened gives the same empty text as an empty file, so callers notice it
// only when the content they expect is absent.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

/** The source files of the program (not its tests), by path. */
QStringList programSources()
{
    QStringList files;
    for (const QString& folder : { QStringLiteral("pantrio"), QStringLiteral("platform") }) {
        // Subfolders are included, so a source file added anywhere below the two folders is
        // scanned without being registered here.
        QDirIterator it(SourceDir + QLatin1Char('/') + folder,
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

/** Every help topic the program uses, with where it was seen: the Help constants and any
 *  topic number written directly into a help call. */
std::map<int, QString> topicsInUse()
{
    // Keyed by topic number. emplace keeps the first entry, so a number found both as a Help
    // constant and as a literal is reported under the constant's name, because the header is read
    // first.
    std::map<int, QString> topics;
    const QString header = readText(SourceDir + QStringLiteral("/pantrio/shell/Components.h"));
    // The search runs from the namespace to the end of the header, with no check for its closing
    // brace, so a constexpr int declared below the namespace would count as a topic too.
    const qsizetype start = header.indexOf(QLatin1String("namespace pantrio::Help"));
    const QRegularExpression constant(QStringLiteral("constexpr\\s+int\\s+(\\w+)\\s*=\\s*(\\d+)"));
    for (auto it = constant.globalMatch(header.mid(start)); it.hasNext();) {
        const auto m = it.next();
        topics.emplace(m.captured(2).toInt(), QStringLiteral("Help::") + m.captured(1));
    }
    // Accepts the number as the only argument or after one simple argument: setHelpTopic(710) and
    // showHelp(file, 710) both capture 710. A call that passes a named constant does not match, as
    // the constants are collected above.
    const QRegularExpression literal(
        QStringLiteral("(?:setHelpTopic|showHelp)\\s*\\((?:[^,();]*,\\s*)?(\\d+)\\s*\\)"));
    for (const QString& file : programSources()) {
        for (auto it = literal.globalMatch(readText(file)); it.hasNext();) {
            const auto m = it.next();
            topics.emplace(m.captured(1).toInt(), QFileInfo(file).fileName());
        }
    }
    return topics;
}

QStringList pageFiles()
{
    // Bare file names in name order, from this one folder only; callers put PagesDir in front to
    // read them.
    return QDir(PagesDir).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
}

/** The pages a page links to (local links only, without their fragments). */
QStringList linksOf(const QString& html)
{
    QStringList links;
    // The first group stops at the hash sign, so 710.html#top yields 710.html, while #top alone
    // yields an empty target that is dropped below. The stylesheet link matches as well, so it is
    // checked like other links.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!target.isEmpty())
            links << target;
    }
    return links;
}

/** Whitespace runs (line ends included) as one space, trimmed. */
QString simplified(const QString& text) { return text.simplified(); }

/** The string literals of C++ source text, adjacent ones joined, escapes undone. Comments and
 *  character literals are passed over. */
QStringList stringLiterals(const QString& source)
{
    // A literal is not stored at its closing quote but when the next real token shows that no
    // further literal follows. So "Unable to " "delete" becomes one entry, Unable to delete,
    // whereas two literals joined with a plus sign become two.
    QStringList out;
    QString current;
    bool pending = false; // a literal ended; only whitespace or comments since
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        // Comments are tested before quotes, so an apostrophe or quotation mark in a comment opens
        // no literal. Skipping one leaves pending as it is, which lets literals join across a
        // comment.
        if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('/')) {
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('*')) {
            // A block comment without an end consumes the rest of the text.
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Character literals are stepped over so that a quotation mark inside one does not start a
        // string. The extra step after a backslash keeps an escaped apostrophe from ending it
        // early.
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && source[i] != QLatin1Char('\'')) {
                if (source[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
            // A character literal is a token of its own, so it ends a run of adjacent strings just
            // as other code does.
            if (pending) {
                out << current;
                current.clear();
                pending = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A raw string ends at a closing parenthesis, its own delimiter and a quote. For
            // R"x(a)x" the delimiter is x, the end mark is )x" and the text is a, taken as it
            // stands because escapes have no meaning there.
            if (i > 0 && source[i - 1] == QLatin1Char('R')) {
                const qsizetype open = source.indexOf(QLatin1Char('('), i);
                const QString close
                    = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype end = source.indexOf(close, open);
                current += source.mid(open + 1, end - open - 1);
                i = end + close.size();
                pending = true;
                continue;
            }
            ++i;
            while (i < n && source[i] != QLatin1Char('"')) {
                if (source[i] == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = source[i + 1];
                    // Line breaks stay (a message is quoted line by line); a tab is a space.
                    if (e == QLatin1Char('n') || e == QLatin1Char('r'))
                        current += QLatin1Char('\n');
                    else if (e == QLatin1Char('t'))
                        current += QLatin1Char(' ');
                    else
                        current += e;
                    // Both characters of the escape are passed, so an escaped quote does not end
                    // the literal.
                    i += 2;
                    continue;
                }
                current += source[i++];
            }
            // Steps over the closing quote. The text stays in current, because the next literal
            // may continue it.
            ++i;
            pending = true;
            continue;
        }
        // The first character that is neither space, comment nor literal closes the run.
        if (!c.isSpace() && pending) {
            out << current;
            current.clear();
            pending = false;
        }
        ++i;
    }
    // A literal at the very end of the text has no following token to store it.
    if (pending)
        out << current;
    return out;
}

/** What the program can show: every literal of its sources, simplified; those with
 *  placeholders (%1) also as patterns. */
struct ProgramTexts {
    // These texts and those in whole are the same: the list is searched for a quotation inside a
    // literal, the set answers quickly whether a group of words is exactly one literal.
    QStringList literals;
    QSet<QString> whole;
    QList<QRegularExpression> patterns;

    static ProgramTexts read()
    {
        ProgramTexts texts;
        const QRegularExpression placeholder(QStringLiteral("%\\d"));
        for (const QString& file : programSources()) {
            for (const QString& literal : stringLiterals(readText(file))) {
                // Simplifying turns line breaks into spaces, so a quotation may run across a break
                // here. The patterns below are built from the unsimplified literal instead, since
                // they need its separate lines.
                const QString text = simplified(literal);
                if (text.isEmpty())
                    continue;
                texts.whole.insert(text);
                texts.literals << text;
                // A text of placeholders only ("%1: %2") would match anything.
                static const QRegularExpression word(QStringLiteral("[A-Za-z]{3}"));
                // A page quotes a message line by line, as it is shown.
                static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
                for (QString line : literal.split(lineBreak)) {
                    line = simplified(line);
                    // A line becomes a pattern only if it has a placeholder and, once the
                    // placeholders are removed, still holds three letters in a row. Lines without
                    // a placeholder need none, as the plain search finds them.
                    if (!line.contains(placeholder)
                        || !word.match(QString(line).remove(placeholder)).hasMatch())
                        continue;
                    // Escaping comes first so that stops and brackets in the message are taken
                    // literally. It also puts a backslash before the percent sign, which is why
                    // the replacement accepts an optional one. "Item %1 not found" ends up
                    // matching "Item 5 not found".
                    QString pattern = QRegularExpression::escape(line);
                    pattern.replace(
                        QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral(".+"));
                    // Anchored at both ends, so the quoted text has to fill the whole line of the
                    // message and each placeholder has to stand for at least one character.
                    texts.patterns
                        << QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
                }
            }
        }
        return texts;
    }

    // The comparison respects case, and a literal counts when the text is any part of it, so a
    // piece from the middle of a message is enough.
    bool within(const QString& text) const
    {
        for (const QString& literal : literals) {
            if (literal.contains(text))
                return true;
        }
        for (const QRegularExpression& pattern : patterns) {
            if (pattern.match(text).hasMatch())
                return true;
        }
        return false;
    }

    /** True when the program holds the text: inside one of its literals, or put together
     *  from whole literals in a row (a message built from pieces, as "Unable to delete " and
     *  "tax "), at least one of them of several words. */
    bool shows(const QString& text) const
    {
        if (within(text))
            return true;
        // Splitting at single spaces is sound because the pieces from fixedPieces are already
        // simplified.
        const QStringList words = text.split(QLatin1Char(' '));
        const qsizetype n = words.size();
        // reachable[i][m]: the first i words are whole literals in a row; m: one of them had
        // several words.
        QList<std::array<bool, 2>> reachable(n + 1, { false, false });
        reachable[0][0] = true;
        // Works forward over word positions. For "Unable to delete tax", the literal "Unable to
        // delete" marks position 3 with several words, and "tax" carries that mark on to position
        // 4, the end, so the text is accepted.
        for (qsizetype to = 1; to <= n; ++to) {
            for (qsizetype from = 0; from < to; ++from) {
                if (!reachable[from][0] && !reachable[from][1])
                    continue;
                // The words between the two positions have to be one complete literal; a part of a
                // literal does not count in this step.
                if (!whole.contains(words.mid(from, to - from).join(QLatin1Char(' '))))
                    continue;
                const bool several = to - from > 1;
                reachable[to][several || reachable[from][1] ? 1 : 0] = true;
                if (reachable[from][1])
                    reachable[to][1] = true;
            }
        }
        // Only a chain with a literal of several words counts. Otherwise common single words such
        // as "delete" and "tax", scattered through the sources, could be strung together to accept
        // almost any sentence.
        return reachable[n][1];
    }
};

/** The fixed pieces of a message as a help page quotes it: the text between values
 *  (<var>) and line breaks, decoded, with the quotes, stops and spaces that join the pieces
 *  to the values trimmed off; pieces without a word of three letters are left out. */
QStringList fixedPieces(const QString& quotedHtml)
{
    QStringList pieces;
    // The dot does not match a line end here, so a var element has to open and close on one line
    // of the page to be recognised as a value.
    const QRegularExpression splitter(
        QStringLiteral("<var>.*?</var>|<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression word(QStringLiteral("[A-Za-z]{3}"));
    // A stop is trimmed at the front but kept at the back. "Item 'X' not found." with X as a value
    // gives "Item" and "not found.", so the final stop is compared with the program's message too.
    static const QString leading = QStringLiteral(" '?:.,");
    static const QString trailing = QStringLiteral(" '?:,");
    for (const QString& raw : quotedHtml.split(splitter)) {
        QString piece = simplified(QTextDocumentFragment::fromHtml(raw).toPlainText());
        while (!piece.isEmpty() && leading.contains(piece.front()))
            piece.remove(0, 1);
        while (!piece.isEmpty() && trailing.contains(piece.back()))
            piece.chop(1);
        // Short remnants such as "of" would be found in nearly any literal and prove nothing.
        if (word.match(piece).hasMatch())
            pieces << piece;
    }
    return pieces;
}

/** The classes a page describes (its "screens" meta entry). */
QStringList screensOf(const QString& html)
{
    // The attributes have to be written exactly in this order and form. Without a match the
    // captured text is empty and so is the list, which quotedMessagesAreTheProgramsOwn treats as a
    // failure.
    const QRegularExpression meta(QStringLiteral("<meta name=\"screens\" content=\"([^\"]*)\">"));
    return meta.match(html).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool classInProgram(const QString& className)
{
    // The brace has to come before any semicolon, so a forward declaration does not count as the
    // class being there. Base classes and line breaks between the name and the brace are allowed.
    const QRegularExpression declaration(
        QStringLiteral("\\bclass\\s+%1\\b[^;]*\\{").arg(QRegularExpression::escape(className)));
    for (const QString& file : programSources()) {
        if (file.endsWith(QLatin1String(".h")) && declaration.match(readText(file)).hasMatch())
            return true;
    }
    return false;
}

void setRegistry(const QString& subKey, const QString& value)
{
    // A failed QVERIFY leaves only this helper; the test is marked as failed, but the caller goes
    // on with its next statement.
    QVERIFY(os::Registry::writeString(
        QStringLiteral("\\Software\\DBIsam\\") + subKey, QStringLiteral("Brovane"), value));
}

} // namespace

/** The help pages: every topic the screens use has its page, the pages hang together and quote
 *  the program's own messages, and F1 and the help entries open them in the browser. */
class tst_HelpPages : public QObject {
    Q_OBJECT
public slots:
    /** Stands in for the browser: takes the file links help opens. */
    void openUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void everyTopicHasAPage_data();
    void everyTopicHasAPage();
    void everyPageIsATopicInUse();
    void pagesAreReachableFromTheContents();
    void pagesAreWellFormed_data();
    void pagesAreWellFormed();
    void quotedMessagesAreTheProgramsOwn_data();
    void quotedMessagesAreTheProgramsOwn();

    void f1OpensTheScreensPage_data();
    void f1OpensTheScreensPage();
    void everyCommandOfAScreenIsOnItsPage_data();
    void everyCommandOfAScreenIsOnItsPage();
    void helpEntriesOpenTheirPages_data();
    void helpEntriesOpenTheirPages();
    void showSaysWhatItCannotShow_data();
    void showSaysWhatItCannotShow();

private:
    /** The one page opened since the test began; fails when none or several were. */
    QString openedPage() const;

    // Holds the settings file and the sample database. As a member it lasts as long as the test
    // object, so the files stay in place while the program has them open.
    QTemporaryDir m_data;
    // Filled by openUrl and emptied by init, so it covers one data row at a time.
    QList<QUrl> m_opened;
};

void tst_HelpPages::initTestCase()
{
    QVERIFY(QFileInfo::exists(PagesDir + QStringLiteral("/index.html")));
    // Qt finds the method by its name at run time, so openUrl has to remain a slot with exactly
    // that name. Renaming it would still compile.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    pantrio::HelpPages::SetRoot(HelpRoot);

    // The program opened on a sample database, as the host's menu entry opens it.
    QVERIFY(m_data.isValid());
    // Set before the data modules are opened, so that the tests work with a settings file in the
    // temporary folder.
    pantrio::SetHostIniPath(m_data.filePath(QStringLiteral("Qorm.ini")));
    {
        // The block destroys the session and the database object before the program opens the same
        // folder for itself.
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        database.setFolder(m_data.path());
        host::createSampleData(database);
    }
    // The registry values have to be written before OpenDataModules runs; Alias leads it to the
    // folder just filled with sample data.
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), m_data.path());
    // Opening must raise no prompt at all. If one appears, its text is printed as the reason for
    // the failure.
    ui::ScriptedPrompter prompter;
    QVERIFY(pantrio::Startup::OpenDataModules(pantrio::Startup::Application()));
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

void tst_HelpPages::init()
{
    // Qt Test calls this before each data row, not just once per test function.
    // showSaysWhatItCannotShow replaces both the root and the opener, and with no opener set help
    // goes through the desktop services, where openUrl can catch it.
    m_opened.clear();
    pantrio::HelpPages::SetRoot(HelpRoot);
    pantrio::HelpPages::SetOpener({});
}

void tst_HelpPages::cleanupTestCase()
{
    // The handler refers to this object, so it is removed before the object goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    pantrio::HelpPages::SetRoot(QString());
}

QString tst_HelpPages::openedPage() const
{
    // The text returned is no path, so a comparison with a page path fails and shows the count,
    // for example "(2 pages opened)".
    if (m_opened.size() != 1)
        return QStringLiteral("(%1 pages opened)").arg(m_opened.size());
    return m_opened.first().toLocalFile();
}

void tst_HelpPages::everyTopicHasAPage_data()
{
    QTest::addColumn<int>("topic");
    const std::map<int, QString> topics = topicsInUse();
    // Guards against a changed header or a pattern that no longer fits. With few or no topics
    // found, the test would otherwise pass while checking next to nothing.
    QVERIFY(topics.size() >= 10);
    for (const auto& [topic, where] : topics)
        QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(topic).arg(where))) << topic;
}

void tst_HelpPages::everyTopicHasAPage()
{
    QFETCH(int, topic);
    const QString page = pantrio::HelpPages::PagePath(pantrio::Help::File, topic);
    QVERIFY2(page.startsWith(PagesDir), qPrintable(page));
    QVERIFY2(QFileInfo::exists(page), qPrintable(page + QStringLiteral(" is missing")));
    const QString html = readText(page);
    // Proves that the file is the topic's own page and not some other existing one. The stop after
    // the number matters: "help topic 71." is not found in a page that says "help topic 710.". The
    // contents page is exempt.
    if (topic != pantrio::Help::Contents)
        QVERIFY2(html.contains(QStringLiteral("help topic %1.").arg(topic)),
            qPrintable(page + QStringLiteral(" does not name its topic")));
}

void tst_HelpPages::everyPageIsATopicInUse()
{
    const std::map<int, QString> topics = topicsInUse();
    for (const QString& file : pageFiles()) {
        if (file == QLatin1String("index.html"))
            continue;
        bool isNumber = false;
        // The reverse of everyTopicHasAPage: 710.html gives 710, which has to be among the topics
        // in use. A name that is not a number fails as well, so no other HTML file may be put in
        // the folder.
        const int topic = QFileInfo(file).completeBaseName().toInt(&isNumber);
        QVERIFY2(isNumber && topics.count(topic),
            qPrintable(file + QStringLiteral(" is the page of no topic the program uses")));
    }
}

void tst_HelpPages::pagesAreReachableFromTheContents()
{
    // A breadth-first walk from the contents page. A page is marked when it is queued, not when it
    // is read, so pages that link to each other are read once and the loop ends.
    QSet<QString> reached { QStringLiteral("index.html") };
    QStringList queue { QStringLiteral("index.html") };
    QStringList broken;
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (const QString& link : linksOf(readText(PagesDir + QLatin1Char('/') + page))) {
            // A colon means a scheme and a leading slash an absolute path. Either would lead
            // outside the folder, so it is reported and not followed.
            if (link.contains(QLatin1Char(':')) || link.startsWith(QLatin1Char('/'))) {
                broken << page + QStringLiteral(" leaves the help: ") + link;
                continue;
            }
            // The link is resolved against PagesDir and not against the linking page, which is
            // right as long as the pages all lie in one flat folder.
            if (!QFileInfo::exists(PagesDir + QLatin1Char('/') + link)) {
                broken << page + QStringLiteral(" links to the missing ") + link;
                continue;
            }
            // Other files, such as the stylesheet, only have to exist; they are not searched for
            // links.
            if (link.endsWith(QLatin1String(".html")) && !reached.contains(link)) {
                reached.insert(link);
                queue << link;
            }
        }
    }
    // Broken links are reported before unreached pages, since a mistyped link is a likely cause of
    // a page being cut off.
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    QStringList unreached;
    for (const QString& file : pageFiles()) {
        if (!reached.contains(file))
            unreached << file;
    }
    QVERIFY2(unreached.isEmpty(),
        qPrintable(QStringLiteral("not reachable from the contents: ") + unreached.join(u' ')));
    // And from every page the way back.
    for (const QString& file : pageFiles()) {
        if (file != QLatin1String("index.html"))
            QVERIFY2(linksOf(readText(PagesDir + QLatin1Char('/') + file))
                         .contains(QStringLiteral("index.html")),
                qPrintable(file + QStringLiteral(" does not link to the contents")));
    }
}

void tst_HelpPages::pagesAreWellFormed_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : pageFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void tst_HelpPages::pagesAreWellFormed()
{
    QFETCH(QString, file);
    const QString html = readText(PagesDir + QLatin1Char('/') + file);
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    QVERIFY(html.contains(QLatin1String("<link rel=\"stylesheet\" href=\"help.css\">")));
    // Counts the bare tag only, so a heading with attributes would not be seen and the page would
    // fail.
    QCOMPARE(html.count(QLatin1String("<h1>")), 1);
    const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    QVERIFY(title.match(html).hasMatch());
    // Every element that is opened is closed, in order.
    const QSet<QString> voidElements = { QStringLiteral("meta"), QStringLiteral("link"),
        QStringLiteral("br"), QStringLiteral("img"), QStringLiteral("hr") };
    // A letter has to follow the bracket or slash, which leaves out the doctype line. Tags written
    // inside an HTML comment are still matched and have to balance too.
    const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        if (voidElements.contains(name))
            continue;
        if (m.captured(1).isEmpty()) {
            open << name;
        } else {
            // The innermost open element has to be the one that closes. If a b element is opened
            // within a p and the p is closed first, b is on top of the stack and the test fails
            // with the offset of the closing tag.
            QVERIFY2(!open.isEmpty() && open.last() == name,
                qPrintable(QStringLiteral("</%1> closes <%2> at offset %3")
                               .arg(name, open.isEmpty() ? QString() : open.last())
                               .arg(m.capturedStart())));
            open.removeLast();
        }
    }
    QVERIFY2(open.isEmpty(), qPrintable(QStringLiteral("left open: ") + open.join(u' ')));
}

void tst_HelpPages::quotedMessagesAreTheProgramsOwn_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : pageFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void tst_HelpPages::quotedMessagesAreTheProgramsOwn()
{
    QFETCH(QString, file);
    // Built on the first row and shared by the later ones, because it scans the whole source tree.
    static const ProgramTexts texts = ProgramTexts::read();
    const QString html = readText(PagesDir + QLatin1Char('/') + file);
    const QStringList screens = screensOf(html);
    QVERIFY2(!screens.isEmpty(), "the page names no screen");
    for (const QString& screen : screens) {
        // One absent class is enough to skip the row, so the messages of a page that covers
        // several screens are checked only when all of its classes are in the headers.
        if (!classInProgram(screen))
            QSKIP(qPrintable(screen + QStringLiteral(" is not part of this program yet")));
    }
    // Both patterns let the dot match line ends, since lists and terms may run over several lines.
    // Only the dt terms are compared; the explanations beside them are free text.
    const QRegularExpression list(QStringLiteral("<dl class=\"messages\">(.*?)</dl>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression term(
        QStringLiteral("<dt>(.*?)</dt>"), QRegularExpression::DotMatchesEverythingOption);
    QStringList unknown;
    int quoted = 0;
    for (auto lists = list.globalMatch(html); lists.hasNext();) {
        const QString messages = lists.next().captured(1);
        for (auto it = term.globalMatch(messages); it.hasNext();) {
            // Counted before the pieces are taken, so a message made only of values still counts
            // as quoted although it offers nothing to compare.
            ++quoted;
            for (const QString& piece : fixedPieces(it.next().captured(1))) {
                if (!texts.shows(piece))
                    unknown << piece;
            }
        }
    }
    QVERIFY2(quoted > 0, "the page quotes no message");
    QVERIFY2(unknown.isEmpty(),
        qPrintable(QStringLiteral("quoted but not shown by the program:\n") + unknown.join(u'\n')));
}

void tst_HelpPages::f1OpensTheScreensPage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("component"); // empty: the action runs a modal dialog
    QTest::addColumn<int>("topic");
    using namespace pantrio;
    const auto row = [](const char* name, const char* action, const QString& component, int topic) {
        QTest::newRow(name) << QString::fromLatin1(action) << component << topic;
    };
    // The strings are handed to FindAction, so they have to match its action names letter for
    // letter.
    row("items", "ActionEditItems", Components::ItemsInv, Help::Items);
    row("vendors", "ActionEditVendors", Components::Vendors, Help::Vendors);
    row("organization", "ActionEditOrganizationSetup", Components::Company, Help::Organization);
    row("locations", "ActionEditLocations", Components::WarehousesInv, Help::Locations);
    row("taxes", "ActionEditTaxes", Components::TaxesInv, Help::Taxes);
    row("banks", "ActionEditBanks", Components::BanksInv, Help::Banks);
    row("currencies", "ActionEditCurrencies", Components::CurrenciesInv, Help::Currencies);
    row("item-types", "ActionEditItemTypes", Components::ItemTypesInv, Help::ItemTypes);
    row("receipts", "ActionReceiveInventory", Components::InvReceipts, Help::Receipts);
    row("adjustments", "ActionEnterAdjustments", Components::InvAdjustments, Help::Adjustments);
    row("usage", "ActionEditUsage", Components::Usages, Help::Usage);
    row("count", "ActionEditInventory", Components::EnterInventory, Help::EnterInventory);
    row("totals", "ActionViewTotals", Components::InvTotals, Help::Totals);
    row("history", "ActionViewHistory", Components::InvHistory, Help::History);
    row("reports", "ActionPrintReports", Components::InvReports, Help::Reports);
    // With no component the test expects a modal dialog. The posting actions share the topic of
    // the screen where the same kind of entry is made, so there is no separate page for posting.
    row("post-receipts", "ActionPostReceipts", QString(), Help::Receipts);
    row("post-adjustments", "ActionPostAdustments", QString(), Help::Adjustments);
    row("post-usage", "ActionPostUsage", QString(), Help::Usage);
}

void tst_HelpPages::f1OpensTheScreensPage()
{
    QFETCH(QString, action);
    QFETCH(QString, component);
    QFETCH(int, topic);
    TFormPantrioSystem form;
    ui::Application& app = pantrio::Startup::Application();
    ui::ScriptedPrompter prompter;
    ui::ScriptedModal modal;
    bool ranModal = false;
    // Queued before the action is triggered, because trigger() does not return while a modal
    // dialog runs. The flag tells afterwards whether a dialog came up at all.
    modal.queue([&ranModal](QDialog& dialog) {
        ranModal = true;
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, Qt::Key_F1);
    });
    QAction* a = form.FindAction(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
    if (component.isEmpty()) {
        if (!ranModal)
            QSKIP("this action runs no dialog in this program yet");
    } else {
        QWidget* screen = app.findFormWidget(component);
        if (!screen)
            QSKIP("this screen is not part of this program yet");
        QVERIFY(screen->isVisible());
        // Pressed in one of its controls, as the user would.
        QWidget* target = screen->focusWidget();
        // A window may have no focus widget, for instance when it was never activated. Then the
        // first visible child that accepts focus takes the key, and failing that the screen
        // itself.
        if (!target) {
            for (QWidget* child : screen->findChildren<QWidget*>()) {
                if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
                    target = child;
                    break;
                }
            }
        }
        QTest::keyClick(target ? target : screen, Qt::Key_F1);
        // Closed before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the screen open in the shared application for later rows.
        screen->close();
    }
    QCOMPARE(openedPage(), pantrio::HelpPages::PagePath(pantrio::Help::File, topic));
    QVERIFY(QFileInfo::exists(openedPage()));
}

void tst_HelpPages::everyCommandOfAScreenIsOnItsPage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("topic");
    using namespace pantrio;
    const auto row = [](const char* name, const char* action, const QString& component, int topic) {
        QTest::newRow(name) << QString::fromLatin1(action) << component << topic;
    };
    row("count", "ActionEditInventory", Components::EnterInventory, Help::EnterInventory);
    row("totals", "ActionViewTotals", Components::InvTotals, Help::Totals);
    row("history", "ActionViewHistory", Components::InvHistory, Help::History);
    row("reports", "ActionPrintReports", Components::InvReports, Help::Reports);
}

void tst_HelpPages::everyCommandOfAScreenIsOnItsPage()
{
    // Each menu entry and button the screen has (its text without the accelerator mark and
    // the dots) is named on the screen's help page.
    QFETCH(QString, action);
    QFETCH(QString, component);
    QFETCH(int, topic);
    TFormPantrioSystem form;
    ui::Application& app = pantrio::Startup::Application();
    ui::ScriptedPrompter prompter;
    ui::ScriptedModal modal;
    QAction* a = form.FindAction(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
    QWidget* screen = app.findFormWidget(component);
    if (!screen)
        QSKIP("this screen is not part of this program yet");
    QFile page(pantrio::HelpPages::PagePath(pantrio::Help::File, topic));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // Reduced to plain text with single spaces, so a command name still matches when the page
    // wraps it over two lines or puts tags inside it.
    const QString text = QTextDocumentFragment::fromHtml(QString::fromUtf8(page.readAll()))
                             .toPlainText()
                             .simplified();
    // Both forms of the ellipsis are removed, three dots and the single character. Angle brackets
    // become spaces: "&Print..." gives "Print" and "Next >" gives "Next".
    const auto plain = [](QString t) {
        t.remove(QLatin1Char('&'));
        t.remove(QStringLiteral("..."));
        t.remove(QChar(0x2026));
        t.replace(QLatin1Char('<'), QLatin1Char(' ')).replace(QLatin1Char('>'), QLatin1Char(' '));
        return t.simplified();
    };
    QStringList commands;
    for (QAction* entry : screen->findChildren<QAction*>()) {
        // An action that owns a submenu is only its title, so it is left out; the entries inside
        // are looked at as actions of their own.
        if (entry->isSeparator() || entry->menu() || !entry->isVisible()
            || plain(entry->text()).isEmpty())
            continue;
        commands << plain(entry->text());
    }
    // isHidden is true only for a button that was hidden itself. One that cannot be seen just
    // because its parent is hidden is still a command of the screen, so isVisible would miss it.
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        if (!button->isHidden() && !plain(button->text()).isEmpty())
            commands << plain(button->text());
    // The same command may be both a menu entry and a button and would otherwise be listed twice
    // as missing.
    commands.removeDuplicates();
    QStringList missing;
    for (const QString& c : std::as_const(commands))
        if (!text.contains(c, Qt::CaseInsensitive))
            missing << c;
    // Closed before the check, so that a failure does not leave the screen open.
    screen->close();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void tst_HelpPages::helpEntriesOpenTheirPages_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("topic");
    // The entry text chooses the branch in helpEntriesOpenTheirPages. A text with no branch of its
    // own falls to the last one, where it is taken as the caption of the Items help action.
    QTest::newRow("help-topics") << "mnuHelpTopics" << pantrio::Help::Contents;
    QTest::newRow("f1-in-main-window") << "F1" << pantrio::Help::Contents;
    QTest::newRow("items-help") << "Items &Help" << pantrio::Help::Items;
    QTest::newRow("organization-help-button") << "btnHelp" << pantrio::Help::Organization;
    QTest::newRow("f1-in-the-items-filter") << "ItemsFilter" << pantrio::Help::Items;
    QTest::newRow("f1-in-the-dialer") << "Dialer" << pantrio::Help::Vendors;
}

void tst_HelpPages::helpEntriesOpenTheirPages()
{
    QFETCH(QString, entry);
    QFETCH(int, topic);
    TFormPantrioSystem form;
    ui::Application& app = pantrio::Startup::Application();
    ui::ScriptedPrompter prompter;
    if (entry == QLatin1String("mnuHelpTopics")) {
        form.mnuHelpTopics->trigger();
    } else if (entry == QLatin1String("F1")) {
        // The window is shown so that the key goes to a visible button, then hidden again before
        // the result is checked.
        form.show();
        QTest::keyClick(
            form.findChild<QPushButton*>(QStringLiteral("btnReceiveInventory")), Qt::Key_F1);
        form.hide();
    } else if (entry == QLatin1String("ItemsFilter")) {
        form.ActionEditItems->trigger();
        auto* items = app.findForm<ListForm>(pantrio::Components::ItemsInv);
        QVERIFY(items);
        ui::ScriptedModal modal;
        // Queued first, because the filter action blocks while its dialog runs.
        modal.queue([](QDialog& filter) {
            QWidget* target = filter.focusWidget() ? filter.focusWidget() : &filter;
            QTest::keyClick(target, Qt::Key_F1);
        });
        items->actFilter()->trigger();
        // Shows that exactly one dialog ran and that it was the filter, so the page opened was
        // asked for from there and not from the list behind it.
        QCOMPARE(modal.titles(), QStringList { QStringLiteral("Items Filter") });
        items->close();
    } else if (entry == QLatin1String("Dialer")) {
        // Made directly and not through a menu action, then deleted here so that it does not
        // outlive the row in the shared application.
        auto* dialer = new TfrmDialerInv(&app);
        dialer->show();
        QTest::keyClick(dialer, Qt::Key_F1);
        delete dialer;
    } else if (entry == QLatin1String("btnHelp")) {
        form.ActionEditOrganizationSetup->trigger();
        auto* company = app.findForm<TfrmCompany>(pantrio::Components::Company);
        QVERIFY(company);
        company->btnHelp()->click();
        company->close();
    } else {
        form.ActionEditItems->trigger();
        auto* items = app.findForm<ListForm>(pantrio::Components::ItemsInv);
        QVERIFY(items);
        // The row's entry doubles as the expected caption, accelerator mark included.
        QCOMPARE(items->actHelp()->text(), entry);
        items->actHelp()->trigger();
        items->close();
    }
    // Opening an existing page has to succeed without a message.
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
    QCOMPARE(openedPage(), pantrio::HelpPages::PagePath(pantrio::Help::File, topic));
    QVERIFY(QFileInfo::exists(openedPage()));
}

void tst_HelpPages::showSaysWhatItCannotShow_data()
{
    QTest::addColumn<QString>("pages"); // the pages the help file's folder holds
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<int>("topic");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<QString>("opened"); // the page opened, within the folder
    QTest::addColumn<QString>("message"); // %1: the file or folder, in native form
    QTest::newRow("topic-page") << "index.html 710.html"
                                << "Qorm.hlp" << 710 << true << "Qorm/710.html" << QString();
    // Topic 0 leads to the contents page.
    QTest::newRow("contents") << "index.html 710.html"
                              << "Qorm.hlp" << 0 << true << "Qorm/index.html" << QString();
    QTest::newRow("another-help-file")
        << "index.html 710.html"
        << "Other.hlp" << 710 << true << "Other/710.html" << QString();
    // 730 has no page here, so the contents page opens in its place, and without a message.
    QTest::newRow("topic-without-page-opens-contents")
        << "index.html"
        << "Qorm.hlp" << 730 << true << "Qorm/index.html" << QString();
    // With neither the topic's page nor a contents page, nothing is opened and the message names
    // the folder.
    QTest::newRow("no-help-file") << ""
                                  << "Qorm.hlp" << 710 << true << QString()
                                  << "The help file %1 cannot be found.";
    // The opener is still asked for the page but answers false, so this row expects both an opened
    // page and a message that names that page.
    QTest::newRow("no-browser") << "index.html 710.html"
                                << "Qorm.hlp" << 710 << false << "Qorm/710.html"
                                << "No web browser could be started to show the help page "
                                   "%1.\n\nOpen that file in a web browser to read it.";
}

void tst_HelpPages::showSaysWhatItCannotShow()
{
    QFETCH(QString, pages);
    QFETCH(QString, helpFile);
    QFETCH(int, topic);
    QFETCH(bool, browser);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    QTemporaryDir root;
    // The folder is named after the help file without its extension: Other.hlp is looked up in
    // Other below the root.
    const QString folder = root.filePath(QFileInfo(helpFile).completeBaseName());
    // Made even when the row lists no pages, so the no-help-file case is an empty folder and not
    // an absent one.
    QVERIFY(QDir().mkpath(folder));
    for (const QString& page : pages.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QFile file(folder + QLatin1Char('/') + page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE html><title>page</title>");
    }
    pantrio::HelpPages::SetRoot(root.path());
    QList<QUrl> asked;
    // The callback keeps a reference to the local list, so it must not be called once this test
    // has returned; init replaces it before the next row. Its return value stands for whether a
    // browser could be started.
    pantrio::HelpPages::SetOpener([&asked, browser](const QUrl& url) {
        asked << url;
        return browser;
    });
    ui::ScriptedPrompter prompter;
    pantrio::HelpPages::Show(helpFile, topic);
    // When nothing can be shown the opener must not be called at all; otherwise it has to be
    // called exactly once, with the page's file address.
    if (opened.isEmpty())
        QVERIFY(asked.isEmpty());
    else
        QCOMPARE(asked, QList<QUrl> { QUrl::fromLocalFile(root.filePath(opened)) });
    if (message.isEmpty()) {
        QVERIFY(prompter.prompts().isEmpty());
    } else {
        // The message names the page when one was tried and the folder when there was none, with
        // the separators of the platform.
        const QString named
            = QDir::toNativeSeparators(opened.isEmpty() ? folder : root.filePath(opened));
        // Comparing whole lists also makes sure that only one prompt was raised.
        QCOMPARE(prompter.texts(), QStringList { message.arg(named) });
        QCOMPARE(prompter.prompts().first().icon, ui::Prompter::Icon::Error);
    }
    QVERIFY(m_opened.isEmpty()); // the desktop was not asked
}

// The generated moc file has to be included after the class, because a class with Q_OBJECT is
// defined here in a source file and not in a header.
QTEST_MAIN(tst_HelpPages)
#include "tst_HelpPages.moc"
