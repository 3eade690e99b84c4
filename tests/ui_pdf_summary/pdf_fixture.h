/*
 * Shared support for the PDF tests: one class writes finished document bytes to a temporary file
 * and reads them back through Qt's PDF module, and a gtest fixture opens an encrypted, migrated
 * database behind an unlocked session. Tests derived from the fixture insert rows through its
 * helpers, gather and lay out a document, then hand the bytes to the reader. The clock is fixed at
 * 10:00 local time on 5 March 2026, so labels and period choices that depend on today are
 * repeatable.
 */
#pragma once

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/export/pdf_summary_input.h"
#include "support/local_time.h"

namespace cw::test {

// A laid-out document read back through the PDF renderer.
class PdfReadBack {
 public:
  explicit PdfReadBack(const QByteArray& bytes) : path_(dir_.file("doc.pdf")) {
    QFile f(path_);
    // A failed open writes nothing; the load below then sets an error, and ok() reports it, so
    // tests assert ok() before they read text.
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    f.close();
    error_ = doc_.load(path_);
  }
  bool ok() const { return error_ == QPdfDocument::Error::None; }
  int pages() const { return doc_.pageCount(); }
  QSizeF pageSize(int page) const { return doc_.pagePointSize(page); }
  QString meta(QPdfDocument::MetaDataField field) const { return doc_.metaData(field).toString(); }
  // Whitespace folded to single blanks, so wrapped lines still match.
  QString pageText(int page) { return doc_.getAllText(page).text().simplified(); }
  QString allText() {
    QString out;
    for (int p = 0; p < pages(); ++p) out += pageText(p) + u' ';
    return out;
  }
  QImage render(int page, int width) {
    const QSizeF pt = pageSize(page);
    // The height follows the page's aspect ratio: a 612 x 792 point page at width 918 renders 918
    // x 1188.
    return doc_.render(page, QSize(width, int(width * pt.height() / pt.width())));
  }

 private:
  // Declared before path_, which is built from it, and destroyed after doc_, so the document goes
  // before the directory holding its file.
  TempDir dir_;
  QString path_;
  QPdfDocument doc_;
  QPdfDocument::Error error_ = QPdfDocument::Error::Unknown;
};

// An unlocked session on a fresh database with a pinned clock.
class PdfDbTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{localMs(2026, 3, 5, 10)};

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    // The session below gets the same key bytes that open the database here.
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("p.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void TearDown() override {
    // Pending events are delivered while the session still exists; handlers that reach for it
    // would find none after clear().
    pumpEvents();
    AppSession::clear();
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  QString addCard(const QString& name, std::optional<QString> lastFour = {}, std::optional<double> limit = {}) {
    NewCreditCard c;
    c.name = name;
    c.lastFour = std::move(lastFour);
    c.creditLimit = limit;
    return creditCardsDao(db()).insertCard(c);
  }
  // A negative amount stands for a refund, which the summary counts as a card credit.
  QString addCharge(const QString& cardId, double amount, qint64 date, const QString& status = QStringLiteral("billed"),
                    std::optional<QString> categoryId = {}, const QString& merchant = QStringLiteral("Shop")) {
    NewCcCharge c;
    c.cardId = cardId;
    c.amount = amount;
    c.chargeDate = date;
    c.status = status;
    c.categoryId = std::move(categoryId);
    c.merchant = merchant;
    return creditCardsDao(db()).insertCharge(c);
  }
  void hideCharge(const QString& id) {
    db().customStatement(QStringLiteral("UPDATE cc_charges SET is_hidden = 1 WHERE id = ?"), {id}, {});
  }
};

}  // namespace cw::test

namespace cw {
using test::pumpEvents;
}
