/*
 * Shared helpers for the home page tests: local-time stamps, a way to let the interface come to
 * rest, and readers that find widgets by object name.
 */
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QWidget>

#include "../support/temp_dir.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"

namespace cw::test {

// Uses the process's local time zone, so the tests' calendar days match those of the code under
// test.
inline qint64 homeNyMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// Turns of the loop and the deletions rebuilt parts ask for.
inline void settle() {
  pumpEvents(3);
  // Qt's processEvents alone does not carry out deleteLater() requests made outside a running
  // event loop. Without this, replaced labels would still be found by name and counted twice.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pumpEvents(2);
}

// A missing label yields a marker text, so a comparison fails readably instead of crashing.
inline QString textOf(const QWidget* parent, const char* name) {
  const auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<missing>");
}
inline QStringList textsOf(const QWidget* parent, const char* name) {
  QStringList out;
  for (const QLabel* l : parent->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
  return out;
}
inline int countOf(const QWidget* parent, const char* name) {
  return int(parent->findChildren<QWidget*>(QString::fromLatin1(name)).size());
}

// Pay now's painted rows in order: each one's name, and all their tags.
inline QStringList payRowLabels(const QWidget* parent) {
  QStringList out;
  for (const PayRow* r : parent->findChildren<PayRow*>(QStringLiteral("payRow"))) out << r->label();
  return out;
}
inline QStringList payRowTags(const QWidget* parent) {
  QStringList out;
  for (const PayRow* r : parent->findChildren<PayRow*>(QStringLiteral("payRow"))) out << r->tags();
  return out;
}

// The balance tile's painted chips' texts.
inline QStringList tabChipTexts(const QWidget* parent) {
  QStringList out;
  for (const TabChips* c : parent->findChildren<TabChips*>(QStringLiteral("tabChips"))) out << c->texts();
  return out;
}

}  // namespace cw::test
