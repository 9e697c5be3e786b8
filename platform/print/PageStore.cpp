/*
 * Keeps rendered pages in a temporary file and reads them back one by one. addPage() encodes a
 * page, appends it and notes its offset and size; page() looks in the cache first, then reads and
 * decodes the bytes. Fonts and element names go into tables held in memory and the file has only
 * their numbers, so the stored bytes can be decoded only with the tables of the store that wrote
 * them. A page the file did not take stays in memory, marked by an offset of -1.
 */
#include "platform/print/PageStore.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

namespace print {

namespace {
    constexpr quint32 Magic = 0x50475331; // "PGS1"
}

PageStore::PageStore(int cachedPages)
    : m_cacheLimit(std::max(1, cachedPages))
{
}

PageStore::~PageStore() = default;

QByteArray PageStore::encode(const Page& page)
{
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // qreal values go out as 4 byte floats, half their size in memory; decode() must use the
        // same version and precision or the fields no longer line up.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << Magic << page.size().width() << page.size().height() << quint32(page.items().size());
        for (const DrawItem& item : page.items()) {
            // Only text items have a font entry; for the other kinds decode() ignores the 0
            // written here.
            quint16 font = 0;
            if (item.kind == DrawItem::Kind::Text) {
                const QString key = item.font.key();
                auto it = m_fontIndex.constFind(key);
                if (it == m_fontIndex.constEnd()) {
                    it = m_fontIndex.insert(key, quint16(m_fonts.size()));
                    m_fonts.append(item.font);
                }
                font = it.value();
            }
            auto nameIt = m_nameIndex.constFind(item.name);
            if (nameIt == m_nameIndex.constEnd()) {
                nameIt = m_nameIndex.insert(item.name, quint16(m_names.size()));
                m_names.append(item.name);
            }
            out << quint8(item.kind) << item.rect.x() << item.rect.y() << item.rect.width()
                << item.rect.height() << item.text << font << qint32(item.flags) << item.penWidth
                << quint32(item.color.rgba()) << nameIt.value();
        }
    }
    // Level 1 is zlib's fastest, favouring speed over size.
    return qCompress(raw, 1);
}

Page PageStore::decode(const QByteArray& data) const
{
    const QByteArray raw = qUncompress(data);
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint32 magic = 0, items = 0;
    qreal w = 0, h = 0;
    in >> magic >> w >> h >> items;
    if (magic != Magic)
        return Page();
    Page page(QSizeF(w, h));
    for (quint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i) {
        DrawItem item;
        quint8 kind = 0;
        qreal x = 0, y = 0, rw = 0, rh = 0;
        quint16 font = 0, name = 0;
        qint32 flags = 0;
        quint32 rgba = 0;
        in >> kind >> x >> y >> rw >> rh >> item.text >> font >> flags >> item.penWidth >> rgba
            >> name;
        item.kind = DrawItem::Kind(kind);
        item.rect = QRectF(x, y, rw, rh);
        if (item.kind == DrawItem::Kind::Text && font < m_fonts.size())
            item.font = m_fonts.at(font);
        item.flags = flags;
        item.color = QColor::fromRgba(rgba);
        if (name < m_names.size())
            item.name = m_names.at(name);
        page.add(std::move(item));
    }
    return page;
}

void PageStore::addPage(Page page)
{
    const int n = int(m_entries.size());
    Entry entry;
    // The file is created with the first page. A failed attempt is remembered and not repeated, so
    // all pages of this store then stay in memory.
    if (!m_file && !m_fileFailed) {
        m_file = std::make_unique<QTemporaryFile>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("pantrio-pages-XXXXXX")));
        if (!m_file->open()) {
            m_file.reset();
            m_fileFailed = true;
        }
    }
    if (m_file) {
        const QByteArray data = encode(page);
        // Reading moves the file position, so the end is sought before each write. The end
        // advances only after a full write, so the next page overwrites a partial one.
        if (m_file->seek(m_fileSize) && m_file->write(data) == data.size()) {
            entry.offset = m_fileSize;
            entry.size = data.size();
            m_fileSize += data.size();
        }
    }
    if (entry.offset < 0)
        m_kept.insert(n, page);
    m_entries.push_back(entry);
}

void PageStore::remember(int n, const Page& page) const
{
    m_cache.prepend({ n, page });
    while (m_cache.size() > m_cacheLimit)
        m_cache.removeLast();
}

Page PageStore::page(int n) const
{
    if (n < 0 || n >= count())
        return Page();
    const Entry& entry = m_entries[size_t(n)];
    if (entry.offset < 0)
        return m_kept.value(n);
    for (int i = 0; i < m_cache.size(); ++i) {
        // A hit moves to the front, so the page dropped by remember() is the one unused for
        // longest.
        if (m_cache.at(i).first == n) {
            if (i > 0)
                m_cache.move(i, 0);
            return m_cache.first().second;
        }
    }
    QByteArray data;
    if (m_file->seek(entry.offset))
        data = m_file->read(entry.size);
    // A short or failed read gives an empty page instead of decoding part of one.
    Page page = data.size() == entry.size ? decode(data) : Page();
    remember(n, page);
    return page;
}

int PageStore::pagesInMemory() const { return int(m_cache.size() + m_kept.size()); }

} // namespace print
