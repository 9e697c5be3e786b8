#pragma once

#include "platform/print/Page.h"
#include "platform/print/Report.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace print {

/** Pages to be printed, shown or saved, one at a time: a list in memory or a store. */
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int count() const = 0;
    /** Page n, 0-based (n < count()). */
    virtual Page page(int n) const = 0;
};

/** A PageSource over pages held in a list. */
class PageList : public PageSource {
public:
    explicit PageList(const Pages& pages)
        : m_pages(pages)
    {
    }
    int count() const override { return int(m_pages.size()); }
    Page page(int n) const override { return m_pages.at(n); }

private:
    const Pages& m_pages;
};

/** The pages of a long report, kept out of memory: each page added is written, compressed, to
 *  a temporary file that goes with the store, and read back when it is wanted; the few pages
 *  read last stay in memory. A report of thousands of pages thus costs memory for the pages
 *  being looked at, not for all of them. When the file cannot be written the pages stay in
 *  memory instead (nothing is lost, only the saving). */
class PageStore : public PageSink, public PageSource {
public:
    /** `cachedPages`: how many pages read back stay in memory. */
    explicit PageStore(int cachedPages = 6);
    ~PageStore() override;
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    void addPage(Page page) override;
    int count() const override { return int(m_entries.size()); }
    Page page(int n) const override;

    /** Pages held in memory now (read back or kept because the file failed). */
    int pagesInMemory() const;
    /** Bytes the pages take in the file. */
    qint64 storedBytes() const { return m_fileSize; }

private:
    struct Entry {
        qint64 offset = -1; // -1: kept in memory
        qint64 size = 0;
    };
    QByteArray encode(const Page& page);
    Page decode(const QByteArray& data) const;
    void remember(int n, const Page& page) const;

    std::unique_ptr<QTemporaryFile> m_file;
    bool m_fileFailed = false;
    qint64 m_fileSize = 0;
    std::vector<Entry> m_entries;
    QHash<int, Page> m_kept; // pages the file could not take
    int m_cacheLimit;
    mutable QList<QPair<int, Page>> m_cache; // most recently read first
    // Fonts and element names repeat on every page: stored once, referred to by number.
    QList<QFont> m_fonts;
    QHash<QString, quint16> m_fontIndex;
    QStringList m_names;
    QHash<QString, quint16> m_nameIndex;
};

} // namespace print
