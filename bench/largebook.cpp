/*
 * Fills a new account book with a long, repeatable history for the benchmarks. GenerateLargeBook
 * creates and opens the file and hands it to Generator. Generator::run writes the registers and
 * orders in one transaction, then each cargo kind and each money kind in a transaction of its own,
 * and the book is then analysed. Every inserted row goes through BulkInsert, which collects bound
 * values and writes them as multi-row INSERTs. Generator keeps the codes it has made in member
 * lists, so the cargo and money stages depend on registers and orders having run first, and all
 * randomness comes from one engine seeded with 7.
 */
#include "largebook.h"

#include "store/book.h"
#include "store/bookfiles.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <random>
#include <vector>

namespace qelvar {

namespace {

const QStringList kColours = {"白", "黑", "红", "蓝",   "灰",   "粉",
                              "黄", "绿", "紫", "卡其", "藏青", "米"};
const QStringList kSizes = {"XS", "S", "M", "L", "XL", "XXL", "3XL"};
const QStringList kModels = {"A", "B"};

// Writes rows of one table with multi-row INSERTs of bound values: a
// statement of `perStatement` rows prepared once, the rest in one shorter
// statement at the end.
class BulkInsert {
public:
    // With 11 columns, 30000/11 is 2727, so the cap of 500 rows applies; a 100-column table would
    // get 300 rows per statement, or 30,000 values.
    BulkInsert(Book &book, QString table, QStringList columns)
        : m_book(book), m_table(std::move(table)), m_columns(std::move(columns))
    {
        // SQLite takes at most 32766 bound values in one statement.
        m_perStatement = std::min(500, 30000 / int(m_columns.size()));
    }
    // Flushing here writes whatever remains when a BulkInsert leaves scope. The tCL, tCP and order
    // tables are never flushed by hand and rely on this, which happens before run commits.
    ~BulkInsert() { flush(); }

    // The row's values are appended flat, so every row must carry exactly one value per column or
    // later rows shift into the wrong columns. A flush happens when exactly m_perStatement rows
    // are pending.
    void add(const QVariantList &row)
    {
        m_pending += row;
        if (m_pending.size() == m_perStatement * m_columns.size())
            flush();
    }

    // Full batches reuse the one cached statement in m_full, while a shorter remainder gets a
    // statement prepared for its own row count. For example, 1,234 rows at 500 per statement give
    // two full flushes from add and a 234-row tail from the final flush.
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const int rows = int(m_pending.size() / m_columns.size());
        QSqlQuery *q = rows == m_perStatement ? &statement(m_full, rows) : nullptr;
        QSqlQuery tail(m_book.db());
        if (!q) {
            tail.prepare(sql(rows));
            q = &tail;
        }
        // Binding is positional and row-major: value i fills placeholder i, which lines up because
        // sql puts the placeholders in the same order.
        for (int i = 0; i < m_pending.size(); ++i)
            q->bindValue(i, m_pending.at(i));
        if (!q->exec())
            throw StoreError(
                QStringLiteral("写入 %1 失败：%2").arg(m_table, q->lastError().text()));
        m_pending.clear();
    }

private:
    // Example: columns a,b and rows 3 give "INSERT INTO t(a,b) VALUES (?,?),(?,?),(?,?)".
    QString sql(int rows) const
    {
        const QString one =
            QStringLiteral("(") +
            QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QStringLiteral(")");
        return QStringLiteral("INSERT INTO %1(%2) VALUES ")
                   .arg(m_table, m_columns.join(QLatin1Char(','))) +
               QStringList(rows, one).join(QLatin1Char(','));
    }
    // The statement is prepared lazily, once. It is only ever asked for with rows equal to
    // m_perStatement, so the cached placeholder count always matches a full batch.
    QSqlQuery &statement(std::unique_ptr<QSqlQuery> &slot, int rows)
    {
        if (!slot) {
            slot = std::make_unique<QSqlQuery>(m_book.db());
            slot->prepare(sql(rows));
        }
        return *slot;
    }

    Book &m_book;
    QString m_table;
    QStringList m_columns;
    int m_perStatement = 0;
    QVariantList m_pending;
    std::unique_ptr<QSqlQuery> m_full;
};

// colours, sizes and models are the choices that order lines and document lines draw from. An
// empty sizes or models list means the article has none, and its lines get an empty string there.
struct Article {
    QString code;
    QStringList colours;
    QStringList sizes;
    QStringList models;
    qint64 price; // ten-thousandths
};

// products holds indices into m_products, never repeated within one order; start is the key that
// orderNear searches on.
struct OrderInfo {
    QString code;
    QDate start;
    QString customer;
    std::vector<int> products;
};

// The kinds in their fixed order, with their share of the lines.
struct KindShare {
    const char *kind;
    double share;
};
// The shares add up to 1.00. Each kind gets lines × share, truncated, so 1,000,000 lines give
// 200,000 CLRK lines and 50,000 CLDB lines.
const KindShare kKinds[] = {{"CLRK", 0.20}, {"CLDB", 0.05}, {"CLTC", 0.20}, {"CPTC", 0.15},
                            {"CPRK", 0.15}, {"CPDB", 0.05}, {"CPJH", 0.20}};

class Generator {
public:
    // The fixed seed makes every pick come out in the same sequence, which is what makes the same
    // size give the same book.
    Generator(Book &book, const LargeBookSize &size) : m_book(book), m_size(size), m_random(7) {}

    // registers and orders must run before cargo and money, because the later stages draw from the
    // store, staff, article and order lists that the earlier ones fill.
    void run(const std::function<void(qint64, qint64)> &progress)
    {
        {
            Transaction tx(m_book);
            registers();
            orders();
            tx.commit();
        }
        cargo(progress);
        money();
    }

private:
    // Both bounds are inclusive, so pick(0, 9) == 0 is a one-in-ten chance.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // The list must not be empty, since pick(0, -1) would be asked for.
    template <typename T> const T &any(const std::vector<T> &list)
    {
        return list[size_t(pick(0, int(list.size()) - 1))];
    }
    const QString &any(const QStringList &list) { return list[pick(0, int(list.size()) - 1)]; }
    QString stamp() const { return QStringLiteral("2024-12-31 18:00:00"); }

    // Shuffling a copy and taking a prefix gives between low and high distinct entries, in random
    // order.
    QStringList someOf(const QStringList &all, int low, int high)
    {
        QStringList copy = all;
        std::shuffle(copy.begin(), copy.end(), m_random);
        return copy.mid(0, pick(low, high));
    }

    void registers()
    {
        BulkInsert ck(m_book, QStringLiteral("tCK"),
                      {"ckCode", "ckName", "isMatt", "upMan", "upTime"});
        // Codes are zero-padded, e.g. store 3 becomes "M03". isMatt is 1 only for the material
        // stores.
        for (int i = 1; i <= m_size.materialStores; ++i) {
            m_materialStores << QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
            ck.add(
                {m_materialStores.last(), QStringLiteral("材料库%1").arg(i), 1, "bench", stamp()});
        }
        for (int i = 1; i <= m_size.productStores; ++i) {
            m_productStores << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
            ck.add(
                {m_productStores.last(), QStringLiteral("成品库%1").arg(i), 0, "bench", stamp()});
        }
        ck.flush();

        BulkInsert cs(m_book, QStringLiteral("tCS"), {"csCode", "csName", "stopp"});
        for (int i = 1; i <= 80; ++i) {
            m_suppliers << QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
            cs.add({m_suppliers.last(), QStringLiteral("供应商%1").arg(i), 0});
        }
        cs.flush();
        BulkInsert kh(m_book, QStringLiteral("tKH"), {"khCode", "khName", "stopp"});
        for (int i = 1; i <= 150; ++i) {
            m_customers << QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
            kh.add({m_customers.last(), QStringLiteral("客户%1").arg(i), 0});
        }
        kh.flush();
        // Workshops and departments are only kept in memory and never inserted. Staff rows and
        // documents use their names directly, and staff i gets department i % 5 and workshop i %
        // 10.
        for (int i = 1; i <= 10; ++i)
            m_workshops << QStringLiteral("车间%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            m_departments << QStringLiteral("部门%1").arg(i);
        BulkInsert yg(m_book, QStringLiteral("tYG"), {"ygCode", "bmCode", "cjCode", "stopp"});
        for (int i = 1; i <= 200; ++i) {
            m_staff << QStringLiteral("Y%1").arg(i, 3, 10, QLatin1Char('0'));
            yg.add({m_staff.last(), m_departments[i % 5], m_workshops[i % 10], 0});
        }
        yg.flush();

        BulkInsert cl(m_book, QStringLiteral("tCL"),
                      {"clCode", "clName", "unit", "price", "attr1", "stopp"});
        BulkInsert clsh(m_book, QStringLiteral("tCLsh"), {"clCode", "shCode"});
        BulkInsert clcm(m_book, QStringLiteral("tCLcm"), {"clCode", "cmCode"});
        // Each material gets 1 to 6 colours, and one in ten gets 2 or 3 sizes; materials never get
        // models. The price is pick(5, 5000) × 100 ten-thousandths, so it runs from 0.05 to 50.00.
        for (int i = 1; i <= m_size.materials; ++i) {
            Article a{QStringLiteral("CL%1").arg(i, 5, 10, QLatin1Char('0')),
                      someOf(kColours, 1, 6),
                      pick(0, 9) == 0 ? someOf(kSizes, 2, 3) : QStringList(),
                      {},
                      qint64(pick(5, 5000)) * 100};
            cl.add({a.code, QStringLiteral("材料%1").arg(i), "米", a.price,
                    i % 3 == 0 ? QStringLiteral("辅料") : QStringLiteral("面料"), 0});
            for (const QString &c : a.colours)
                clsh.add({a.code, c});
            for (const QString &s : a.sizes)
                clcm.add({a.code, s});
            m_materials.push_back(a);
        }
        BulkInsert cp(m_book, QStringLiteral("tCP"), {"cpCode", "cpName", "brand", "stopp"});
        BulkInsert cpsh(m_book, QStringLiteral("tCPsh"), {"cpCode", "shCode"});
        BulkInsert cpcm(m_book, QStringLiteral("tCPcm"), {"cpCode", "cmCode"});
        BulkInsert cpxh(m_book, QStringLiteral("tCPxh"), {"cpCode", "xhCode"});
        // Sizes are a run of 4 or 5 neighbouring sizes starting at XS, S or M; starting at M with
        // 5 sizes ends exactly at 3XL. One product in ten has both models, and prices run from 30
        // to 400 whole units.
        for (int i = 1; i <= m_size.products; ++i) {
            const int first = pick(0, 2);
            Article a{QStringLiteral("CP%1").arg(i, 5, 10, QLatin1Char('0')),
                      someOf(kColours, 2, 5), kSizes.mid(first, pick(4, 5)),
                      pick(0, 9) == 0 ? kModels : QStringList(), qint64(pick(30, 400)) * 10000};
            cp.add(
                {a.code, QStringLiteral("产品%1").arg(i), QStringLiteral("品牌%1").arg(i % 7), 0});
            for (const QString &c : a.colours)
                cpsh.add({a.code, c});
            for (const QString &s : a.sizes)
                cpcm.add({a.code, s});
            for (const QString &x : a.models)
                cpxh.add({a.code, x});
            m_products.push_back(a);
        }
    }

    // One order every few days over the years; those older than three
    // months are mostly finished and stopped.
    void orders()
    {
        BulkInsert dd(m_book, QStringLiteral("tDD"), {"ddCode", "khCode", "toDate", "stopp"});
        BulkInsert mx(m_book, QStringLiteral("tDDmx"),
                      {"ddCode", "cpCode", "shCode", "cmCode", "xhCode", "qty"});
        BulkInsert yl(
            m_book, QStringLiteral("tDDyl"),
            {"ddCode", "clCode", "shCode", "cmCode", "xhCode", "amt", "price", "costMoney"});
        // Example: end 2024-12-31 with 5 years gives a first day of 2020-01-01.
        const QDate first = m_size.end.addYears(-m_size.years).addDays(1);
        int n = 0;
        for (QDate d = first; d <= m_size.end; d = d.addDays(pick(1, 2))) {
            OrderInfo o{
                QStringLiteral("D%1").arg(++n, 6, 10, QLatin1Char('0')), d, any(m_customers), {}};
            // Orders within the last 90 days always stay running; older ones are stopped nine
            // times in ten.
            const bool stopped = d.daysTo(m_size.end) > 90 && pick(0, 9) != 0;
            dd.add({o.code, o.customer, d.addDays(60).toString(Qt::ISODate), stopped ? 1 : 0});
            // One to three product draws are made, and a repeat draw is skipped, so an order may
            // end up with fewer products. It always has at least one, because the first draw
            // cannot repeat.
            for (int p = pick(1, 3); p > 0; --p) {
                const int product = pick(0, int(m_products.size()) - 1);
                if (std::find(o.products.begin(), o.products.end(), product) != o.products.end())
                    continue;
                o.products.push_back(product);
                const Article &a = m_products[size_t(product)];
                // A product without models gets a single empty model, so the innermost loop still
                // yields one line per colour and size. For example, 3 colours × 5 sizes gives 15
                // lines.
                const QStringList models = a.models.isEmpty() ? QStringList{QString()} : a.models;
                for (const QString &c : a.colours)
                    for (const QString &s : a.sizes)
                        for (const QString &x : models)
                            mx.add({o.code, a.code, c, s, x, pick(1, 20) * 10});
            }
            // The same material can be drawn twice. costMoney is amt × price, e.g. amt 12.5 at a
            // price of 30000 gives 375000.
            for (int m = pick(4, 10); m > 0; --m) {
                const Article &a = any(m_materials);
                for (const QString &c : a.colours) {
                    const double amt = pick(100, 50000) / 10.0;
                    yl.add({o.code, a.code, c, QString(), QString(), amt, a.price,
                            qint64(amt * double(a.price))});
                }
            }
            m_orders.push_back(o);
        }
    }

    // upper_bound finds the first order starting after date, and last is the one just before it.
    // If no order has started yet, last is clamped to 0. back steps up to 30 orders further back
    // but never below the first order.
    const OrderInfo &orderNear(const QDate &date)
    {
        // Orders are made in date order: a document belongs to one of the
        // orders started in the two months before it.
        auto it = std::upper_bound(m_orders.begin(), m_orders.end(), date,
                                   [](const QDate &d, const OrderInfo &o) { return d < o.start; });
        const auto last = it == m_orders.begin() ? 0 : int(it - m_orders.begin()) - 1;
        const int back = std::min(last, pick(0, 30));
        return m_orders[size_t(last - back)];
    }

    void cargo(const std::function<void(qint64, qint64)> &progress)
    {
        const QDate first = m_size.end.addYears(-m_size.years).addDays(1);
        const int days = int(first.daysTo(m_size.end)) + 1;
        qint64 done = 0;
        for (const KindShare &k : kKinds) {
            const QString kind = QString::fromLatin1(k.kind);
            const bool material = kind.startsWith(QLatin1String("CL"));
            // Each kind has its own transaction and its own pair of tables, e.g. dCLRK and
            // dCLRKmx. Material kinds write clCode and amt, and product kinds write cpCode and
            // qty.
            const qint64 lines = qint64(double(m_size.lines) * k.share);
            Transaction tx(m_book);
            BulkInsert head(m_book, QLatin1Char('d') + kind,
                            {"sheetID", "dateD", "ddCode", "ygCode", "stock", "trader", "proof",
                             "checkk", "checker", "upMan", "upTime"});
            BulkInsert body(m_book, QLatin1Char('d') + kind + QStringLiteral("mx"),
                            {"sheetID", material ? "clCode" : "cpCode", "shCode", "cmCode",
                             "xhCode", material ? "amt" : "qty", "actPrice", "actMoney"});
            qint64 written = 0;
            int sheet = 0;
            // Documents come in date order, as they are entered.
            const qint64 sheets = std::max<qint64>(1, lines / 8);
            while (written < lines) {
                ++sheet;
                const QDate date = first.addDays(qint64(sheet) * days / sheets);
                const OrderInfo &order = orderNear(date);
                QString stock, trader;
                if (kind == u"CLRK") {
                    stock = any(m_materialStores);
                    trader = any(m_suppliers);
                } else if (kind == u"CLDB") {
                    // The transfer source is redrawn until it differs from the target, so CLDB
                    // needs at least two material stores and CPDB at least two product stores.
                    stock = any(m_materialStores);
                    do
                        trader = any(m_materialStores);
                    while (trader == stock);
                } else if (kind == u"CLTC") {
                    stock = any(m_materialStores);
                    trader = any(m_workshops);
                } else if (kind == u"CPTC") {
                    stock = any(m_departments);
                    trader = any(m_workshops);
                } else if (kind == u"CPRK") {
                    stock = any(m_productStores);
                    trader = any(m_workshops);
                } else if (kind == u"CPDB") {
                    stock = any(m_productStores);
                    do
                        trader = any(m_productStores);
                    while (trader == stock);
                } else {
                    // What remains is CPJH, where the trader is the customer of the document's
                    // order.
                    stock = any(m_productStores);
                    trader = order.customer;
                }
                const bool checked = pick(0, 19) != 0;
                head.add({sheet, date.toString(Qt::ISODate), order.code, any(m_staff), stock,
                          trader, QString::number(pick(10000, 99999)), checked ? 1 : 0,
                          checked ? QStringLiteral("bench") : QString(), "bench", stamp()});
                // A document has 4 to 12 lines, cut to what is left, so each kind ends with
                // exactly its share of lines.
                const int count = int(std::min<qint64>(pick(4, 12), lines - written));
                for (int l = 0; l < count; ++l) {
                    // Product lines only use the order's own products, which is never an empty
                    // list.
                    const Article &a =
                        material ? any(m_materials) : m_products[size_t(any(order.products))];
                    // What goes out is a little less than what came in,
                    // so that stock builds up slowly.
                    const int most = kind == u"CLTC"   ? 4500
                                     : kind == u"CPRK" ? 45
                                     : kind == u"CPJH" ? 32
                                     : material        ? 5000
                                                       : 50;
                    // Material quantities are multiples of 1000 and are divided by 10000 with the
                    // price. For example, 2,500,000 × 300,000 / 10,000 gives 75,000,000. Product
                    // quantities are multiples of 10 and are multiplied by the price as they are.
                    const qint64 quantity =
                        material ? qint64(pick(1, most)) * 1000 : qint64(pick(1, most)) * 10;
                    const qint64 money = material ? quantity * a.price / 10000 : quantity * a.price;
                    body.add({sheet, a.code, any(a.colours),
                              a.sizes.isEmpty() ? QString() : any(a.sizes),
                              a.models.isEmpty() ? QString() : any(a.models), quantity, a.price,
                              money});
                }
                written += count;
                done += count;
                // done runs across all kinds, so the reports climb towards the total. Within a
                // kind, a report comes every 5000th document.
                if (progress && sheet % 5000 == 0)
                    progress(done, m_size.lines);
            }
            head.flush();
            body.flush();
            // The highest sheetID written for the kind is recorded in sysMaxID, inside the same
            // transaction as the documents.
            m_book.exec(QStringLiteral("UPDATE sysMaxID SET maxID=? WHERE sheetName=?"),
                        {sheet, kind});
            tx.commit();
        }
        // A final report is made even when the last kind did not end on a multiple of 5000
        // documents.
        if (progress)
            progress(done, m_size.lines);
    }

    // HKZF documents are payments to suppliers with no order code, and HKSQ documents are receipts
    // from customers tied to an order near their date.
    void money()
    {
        const QDate first = m_size.end.addYears(-m_size.years).addDays(1);
        const int days = int(first.daysTo(m_size.end)) + 1;
        for (const char *k : {"HKZF", "HKSQ"}) {
            const QString kind = QString::fromLatin1(k);
            const bool pay = kind == u"HKZF";
            Transaction tx(m_book);
            BulkInsert head(m_book, QLatin1Char('d') + kind,
                            {"sheetID", "dateD", "ddCode", "ygCode", "trader", "proof", "actMoney",
                             "checkk", "checker", "upMan", "upTime"});
            // For example, 1,000,000 lines give 20,000 payments and 25,000 receipts. Fewer than 40
            // lines give no documents and a maxID of 0, and the date division is then never
            // reached.
            const int sheets = int(m_size.lines / (pay ? 50 : 40));
            for (int s = 1; s <= sheets; ++s) {
                const QDate date = first.addDays(qint64(s) * days / sheets);
                const bool checked = pick(0, 19) != 0;
                head.add({s, date.toString(Qt::ISODate), pay ? QString() : orderNear(date).code,
                          any(m_staff), pay ? any(m_suppliers) : any(m_customers),
                          QString::number(pick(100000, 999999)), qint64(pick(100, 200000)) * 10000,
                          checked ? 1 : 0, checked ? QStringLiteral("bench") : QString(), "bench",
                          stamp()});
            }
            head.flush();
            m_book.exec(QStringLiteral("UPDATE sysMaxID SET maxID=? WHERE sheetName=?"),
                        {sheets, kind});
            tx.commit();
        }
    }

    Book &m_book;
    LargeBookSize m_size;
    std::mt19937 m_random;
    // Filled by registers and read by the later stages.
    QStringList m_materialStores, m_productStores, m_suppliers, m_customers, m_workshops,
        m_departments, m_staff;
    std::vector<Article> m_materials, m_products;
    // Orders are appended in date order; orderNear's binary search depends on that.
    std::vector<OrderInfo> m_orders;
};

} // namespace

// The session user "bench" is set without registering a session, and the file is created before it
// is opened.
void GenerateLargeBook(const QString &path, const LargeBookSize &size,
                       const std::function<void(qint64, qint64)> &progress)
{
    CreateBookFile(path, QStringLiteral("性能测试账册"));
    BookOpenOptions options;
    options.registerSession = false;
    options.sessionUser = QStringLiteral("bench");
    auto book = Book::open(path, options);
    Generator(*book, size).run(progress);
    // Fresh statistics so that the planner sees the book as it is.
    book->execScript({QStringLiteral("ANALYZE")});
}

} // namespace qelvar
