#pragma once

// An APY is what a year of monthly compounding earns, so a month earns the
// twelfth root of a year's growth. Accounts and goals count with this one rule.
namespace cw {

// (1 + APY / 100)^(1/12) − 1 for an APY in percent (4.2 means 4.2 %).
double monthlyRateOf(double apyPercent);

// The APY in percent that earns `monthlyRate` a month: ((1 + rate)^12 − 1) × 100.
double apyPercentOf(double monthlyRate);

}  // namespace cw
