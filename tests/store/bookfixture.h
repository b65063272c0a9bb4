#pragma once

#include "store/book.h"
#include "store/bookfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh account book in its own temporary folder, open for the test.
class BookFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.qbk"));
        qelvar::CreateBookFile(path, QStringLiteral("测试账册"));
        book = qelvar::Book::open(path);
    }

    // Runs a statement with binds, failing the test on an error.
    QSqlQuery run(const QString &sql, const QVariantList &binds = {})
    {
        return book->exec(sql, binds);
    }
    qint64 count(const QString &sql, const QVariantList &binds = {})
    {
        return book->scalar(sql, binds).toLongLong();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<qelvar::Book> book;
};
