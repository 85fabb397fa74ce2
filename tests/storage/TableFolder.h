#pragma once

#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "storage/dbdataset/DbDataset.h"
#include "storage/dbtable/DbTable.h"

#include <QDir>
#include <map>
#include <memory>

namespace storagetest {

// A folder of its own holding t.dbf (NAME C160, A M, B M) with the records "one", "three" and
// "two", made by the second engine with an index on NAME in t.mdx, whose pages hold three keys.
class TableFolder : public ::testing::Test {
protected:
    using Files = std::map<QString, QByteArray>;

    void SetUp() override {
        const std::unique_ptr<TDataSet> d = Open(true);
        for (const QString& name : Names) {
            d->Append();
            d->FieldByName("NAME")->SetAsString(name);
            d->FieldByName("A")->SetAsString("old text of " + name);
            d->FieldByName("B")->SetAsString(name == "two" ? QString(600, '2') : "b");
            d->Post();
        }
    }
    // The table opened by the first engine or the second, which keeps the index unless
    // `indexed` is false.
    std::unique_ptr<TDataSet> Open(bool second, bool indexed = true, bool readOnly = false) const {
        if (!second) {
            auto t = std::make_unique<TDbTable>();
            t->SetTableName(dir.filePath("t.dbf"));
            t->SetReadOnly(readOnly);
            t->Open();
            return t;
        }
        auto d = std::make_unique<dbdataset::TDbDataset>();
        d->SetTableName(dir.filePath("t.dbf"));
        d->SetReadOnly(readOnly);
        for (const char* name : {"NAME", "A", "B"})
            d->FieldDefs().AddFieldDef(name, name[1] ? ftString : ftMemo, 160, false);
        if (indexed) {
            d->Indexes().Add()->SetIndexFile(dir.filePath("t.mdx"));
            d->Indexes().Items(0)->SetSortField("NAME");
            d->SetIndexName(dir.filePath("t.mdx"));
        }
        d->Open();
        return d;
    }
    // Every file of the folder, by name.
    Files Read() const {
        Files files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            files[name] = ReadAll(dir.filePath(name));
        return files;
    }
    void Write(const Files& files) const {
        for (const auto& [name, bytes] : files)
            WriteAll(dir.filePath(name), bytes);
    }

    const QStringList Names{"one", "three", "two"};
    QTemporaryDir dir;
    MessageBoxAnswerer boxes;
};

} // namespace storagetest
