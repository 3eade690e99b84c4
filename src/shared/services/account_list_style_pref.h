#pragma once

#include <QObject>
#include <QString>

namespace cw {

class Preferences;

enum class AccountListStyle { table, tiles, grouped };
enum class CardListFilter { all, pending, readyToBill };
enum class GoalListView { table, tiles, grouped, activity };

QString enumName(AccountListStyle v);
QString enumName(CardListFilter v);
QString enumName(GoalListView v);

// The view choices of the account lists, shared so that every list of one
// kind switches together. Values start at the defaults; load() takes the
// stored choices from the preferences store.
class AccountListStylePref : public QObject {
  Q_OBJECT
 public:
  static AccountListStylePref& instance();
  // The store read and written; none keeps the choices for this run only.
  void setStore(Preferences* store) { store_ = store; }

  void load();

  AccountListStyle bankStyle() const { return bankStyle_; }
  AccountListStyle cardStyle() const { return cardStyle_; }
  CardListFilter cardFilter() const { return cardFilter_; }
  AccountListStyle investmentStyle() const { return investmentStyle_; }
  GoalListView goalView() const { return goalView_; }
  AccountListStyle loanStyle() const { return loanStyle_; }

  void setBankStyle(AccountListStyle v);
  void setCardStyle(AccountListStyle v);
  void setCardFilter(CardListFilter v);
  void setInvestmentStyle(AccountListStyle v);
  void setGoalView(GoalListView v);
  void setLoanStyle(AccountListStyle v);

  void resetForTesting();

 Q_SIGNALS:
  void bankStyleChanged();
  void cardStyleChanged();
  void cardFilterChanged();
  void investmentStyleChanged();
  void goalViewChanged();
  void loanStyleChanged();

 private:
  void store(const QString& key, const QString& name);

  Preferences* store_ = nullptr;
  AccountListStyle bankStyle_ = AccountListStyle::table;
  AccountListStyle cardStyle_ = AccountListStyle::table;
  CardListFilter cardFilter_ = CardListFilter::all;
  AccountListStyle investmentStyle_ = AccountListStyle::table;
  GoalListView goalView_ = GoalListView::tiles;
  AccountListStyle loanStyle_ = AccountListStyle::table;
};

// The credit-card page's switch between master-detail and a plain list.
class CcLayoutPref : public QObject {
  Q_OBJECT
 public:
  static CcLayoutPref& instance();
  void setStore(Preferences* store) { store_ = store; }
  void load();
  bool simple() const { return simple_; }
  void setSimple(bool v);
  void resetForTesting();

 Q_SIGNALS:
  void simpleChanged();

 private:
  Preferences* store_ = nullptr;
  bool simple_ = false;
};

}  // namespace cw
